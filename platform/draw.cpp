// Drawing on the back buffer: clearing it, pictures (placed, or scaled, turned
// and mirrored), lines with their clipping, and circles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/internal.h"

namespace plat {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Outlines of larger circles are not drawn (the walk along them would be long).
constexpr int kMaxOutlineRadius = 1 << 16;

void SetDrawColour(unsigned int color) {
  SDL_SetRenderDrawColor(g_rt.backRenderer, static_cast<Uint8>((color >> 16) & 0xFF),
                         static_cast<Uint8>((color >> 8) & 0xFF), static_cast<Uint8>(color & 0xFF),
                         255);
}

// True when the rectangle lies wholly off the screen; such drawing is skipped,
// which also keeps the renderer's own sums of coordinates far from overflow.
bool OffScreen(int64_t left, int64_t top, int64_t width, int64_t height) {
  return left + width <= 0 || top + height <= 0 || left >= kScreenWidth || top >= kScreenHeight;
}

// Lines reach the renderer with their ends within this many pixels of the
// screen, where its own int and float arithmetic is exact. A line that reaches
// farther is clipped to that box first, in double precision; thick lines are
// at most this wide, which covers the screen many times over.
constexpr double kLineReach = 16384.0;

bool WithinLineReach(int64_t x, int64_t y) {
  return x >= -kLineReach && x <= kScreenWidth + kLineReach && y >= -kLineReach &&
         y <= kScreenHeight + kLineReach;
}

// Clips the segment from (x1, y1) to (x2, y2) to the box of kLineReach around
// the screen (Liang-Barsky). False when no part of it lies inside.
bool ClipToLineReach(double* x1, double* y1, double* x2, double* y2) {
  const double dx = *x2 - *x1;
  const double dy = *y2 - *y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {*x1 + kLineReach, kScreenWidth + kLineReach - *x1, *y1 + kLineReach,
                       kScreenHeight + kLineReach - *y1};
  double enter = 0.0, leave = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
    if (enter > leave) return false;
  }
  const double ox = *x1, oy = *y1;
  *x1 = ox + enter * dx;
  *y1 = oy + enter * dy;
  *x2 = ox + leave * dx;
  *y2 = oy + leave * dy;
  return true;
}

// Fills the rectangle around the segment from (ax, ay) to (bx, by) (pixel
// positions; the line runs through the pixels' centres) in the direction
// (ux, uy), a unit vector, reaching half across on either side. A pixel is
// drawn when its centre lies inside (the far side across excluded), one span
// of them per column, or per row for a line nearer the vertical: so every
// column (or row) that the line crosses in full holds at least the thickness.
void FillLineRectangle(double ax, double ay, double bx, double by, double ux, double uy, double half) {
  // Spans run along the minor axis, one per pixel of the major axis.
  const bool steep = std::fabs(uy) > std::fabs(ux);
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
    std::swap(ux, uy);
  }
  const int majorSize = steep ? kScreenHeight : kScreenWidth;
  const int minorSize = steep ? kScreenWidth : kScreenHeight;
  const double cx = ax + 0.5, cy = ay + 0.5;  // the first end's pixel centre
  const double along = (bx - ax) * ux + (by - ay) * uy;
  const double nx = -uy, ny = ux;  // across the line; |ny| >= 1/sqrt(2)
  const double reach = half * std::fabs(nx);
  const double first = std::min(cx, cx + (bx - ax)) - reach;
  const double last = std::max(cx, cx + (bx - ax)) + reach;
  const int from = static_cast<int>(std::max(0.0, std::floor(first - 0.5)));
  const int to = static_cast<int>(std::min(majorSize - 1.0, std::ceil(last - 0.5)));
  std::array<SDL_Rect, kScreenWidth> spans;
  int count = 0;
  for (int major = from; major <= to; ++major) {
    const double m = major + 0.5 - cx;
    // Across: -half <= m * nx + (t - cy) * ny <= half.
    double lo = (-half - m * nx) / ny, hi = (half - m * nx) / ny;
    if (lo > hi) std::swap(lo, hi);
    // Along: 0 <= m * ux + (t - cy) * uy <= along.
    if (uy == 0.0) {
      if (m * ux < 0.0 || m * ux > along) continue;
    } else {
      double a = -m * ux / uy, b = (along - m * ux) / uy;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    }
    const double top = std::max(0.0, std::ceil(lo + cy - 0.5));
    const double bottom = std::min(minorSize - 1.0, std::ceil(hi + cy - 0.5) - 1.0);
    if (top > bottom) continue;
    const int t = static_cast<int>(top), n = static_cast<int>(bottom - top) + 1;
    spans[static_cast<size_t>(count++)] = steep ? SDL_Rect{t, major, n, 1} : SDL_Rect{major, t, 1, n};
  }
  if (count > 0) SDL_RenderFillRects(g_rt.backRenderer, spans.data(), count);
}

SDL_Texture* PrepareTexture(const Graph& graph, int transFlag) {
  SDL_Texture* texture = g_rt.pictures[static_cast<size_t>(graph.picture)].texture;
  SDL_SetTextureBlendMode(texture, transFlag != FALSE ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return texture;
}

}  // namespace
}  // namespace plat

using namespace plat;

int SetDrawScreen(int screen) { return screen == DX_SCREEN_BACK ? 0 : -1; }

int ClearDrawScreen() {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->clear();
    log->push_back({.op = DrawOp::Clear});
  }
  if (g_rt.backRenderer == nullptr) return -1;
  SDL_SetRenderDrawColor(g_rt.backRenderer, 0, 0, 0, 255);
  SDL_RenderClear(g_rt.backRenderer);
  return 0;
}

int DrawGraph(int x, int y, int handle, int transFlag) {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->push_back({.op = DrawOp::Graph, .x = x, .y = y, .handle = handle, .trans = transFlag});
  }
  const Graph* graph = FindGraph(handle);
  if (graph == nullptr || g_rt.backRenderer == nullptr) return -1;
  if (OffScreen(x, y, graph->src.w, graph->src.h)) return 0;
  const SDL_Rect dst{x, y, graph->src.w, graph->src.h};
  SDL_RenderCopy(g_rt.backRenderer, PrepareTexture(*graph, transFlag), &graph->src, &dst);
  return 0;
}

int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int transFlag, int turnFlag) {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->push_back({.op = DrawOp::RotaGraph, .x = x, .y = y, .handle = handle, .trans = transFlag,
                    .turn = turnFlag, .scale = scale, .angle = angle});
  }
  const Graph* graph = FindGraph(handle);
  if (graph == nullptr || g_rt.backRenderer == nullptr) return -1;
  if (!std::isfinite(scale) || !std::isfinite(angle)) return -1;
  const double w = std::round(graph->src.w * scale);
  const double h = std::round(graph->src.h * scale);
  if (!(w >= 1.0 && h >= 1.0 && w <= 65536.0 && h <= 65536.0)) return 0;  // nothing to draw
  const int dw = static_cast<int>(w);
  const int dh = static_cast<int>(h);
  // Turned, the picture stays within the circle through its corners.
  const int64_t reach = static_cast<int64_t>(std::ceil(std::sqrt(w * w + h * h) / 2.0)) + 1;
  if (OffScreen(static_cast<int64_t>(x) - reach, static_cast<int64_t>(y) - reach, 2 * reach, 2 * reach)) return 0;
  const SDL_Rect dst{x - dw / 2, y - dh / 2, dw, dh};
  SDL_Texture* texture = PrepareTexture(*graph, transFlag);
  if (angle == 0.0 && turnFlag == FALSE) {
    SDL_RenderCopy(g_rt.backRenderer, texture, &graph->src, &dst);
  } else {
    SDL_RenderCopyEx(g_rt.backRenderer, texture, &graph->src, &dst, angle * 180.0 / kPi, nullptr,
                     turnFlag != FALSE ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  }
  return 0;
}

unsigned int GetColor(int red, int green, int blue) {
  auto clamp = [](int v) { return static_cast<unsigned int>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return (clamp(red) << 16) | (clamp(green) << 8) | clamp(blue);
}

int DrawLine(int x1, int y1, int x2, int y2, unsigned int color, int thickness) {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->push_back({.op = DrawOp::Line, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .a = thickness, .color = color});
  }
  if (g_rt.backRenderer == nullptr) return -1;
  SetDrawColour(color);
  // The ends in double precision, within the reach of the screen.
  double ax = x1, ay = y1, bx = x2, by = y2;
  const bool clipped = !WithinLineReach(x1, y1) || !WithinLineReach(x2, y2);
  if (clipped && !ClipToLineReach(&ax, &ay, &bx, &by)) return 0;
  if (thickness <= 1 || (x1 == x2 && y1 == y2)) {
    if (clipped) {
      SDL_RenderDrawLine(g_rt.backRenderer, static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)),
                         static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)));
    } else {
      SDL_RenderDrawLine(g_rt.backRenderer, x1, y1, x2, y2);
    }
    return 0;
  }
  // A thick line is a rectangle around the segment, thickness pixels across,
  // with flat ends at the two points; its direction comes from the ends as passed.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double half = std::min(static_cast<double>(thickness), kLineReach) / 2.0;
  FillLineRectangle(ax, ay, bx, by, dx / length, dy / length, half);
  return 0;
}

int DrawCircle(int x, int y, int r, unsigned int color, int fillFlag) {
  if (std::vector<DrawCall>* log = DrawLog()) {
    log->push_back({.op = DrawOp::Circle, .x = x, .y = y, .trans = fillFlag, .a = r, .color = color});
  }
  if (g_rt.backRenderer == nullptr) return -1;
  if (r < 0) return 0;
  SetDrawColour(color);
  if (fillFlag != FALSE) {
    // One span per row of the screen that the disc reaches: the pixels whose
    // distance from the centre is at most r + 1/2 (in squares: d^2 <= r^2 + r).
    std::array<SDL_Rect, kScreenHeight> rects;
    int count = 0;
    const int64_t limit = static_cast<int64_t>(r) * r + r;
    const int64_t top = std::max<int64_t>(static_cast<int64_t>(y) - r, 0);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + r, kScreenHeight - 1);
    for (int64_t row = top; row <= bottom; ++row) {
      const int64_t dy = row - y;
      int64_t half = static_cast<int64_t>(std::sqrt(static_cast<double>(limit - dy * dy)));
      while (half * half + dy * dy > limit) --half;
      while ((half + 1) * (half + 1) + dy * dy <= limit) ++half;
      const int64_t left = std::max<int64_t>(x - half, 0);
      const int64_t right = std::min<int64_t>(x + half, kScreenWidth - 1);
      if (left <= right) {
        rects[static_cast<size_t>(count++)] = {static_cast<int>(left), static_cast<int>(row),
                                               static_cast<int>(right - left + 1), 1};
      }
    }
    if (count > 0) SDL_RenderFillRects(g_rt.backRenderer, rects.data(), count);
    return 0;
  }
  // Outline by the midpoint circle, the eight octants at each step; points off
  // the screen are left out, the rest drawn in batches. Radii beyond any use on
  // the screen draw nothing.
  if (r > kMaxOutlineRadius) return 0;
  std::array<SDL_Point, 1024> points;
  int count = 0;
  auto plot = [&](int64_t qx, int64_t qy) {
    if (qx < 0 || qx >= kScreenWidth || qy < 0 || qy >= kScreenHeight) return;
    points[static_cast<size_t>(count++)] = {static_cast<int>(qx), static_cast<int>(qy)};
    if (count == static_cast<int>(points.size())) {
      SDL_RenderDrawPoints(g_rt.backRenderer, points.data(), count);
      count = 0;
    }
  };
  int px = r;
  int py = 0;
  int err = 1 - r;
  while (px >= py) {
    const int64_t cx = x, cy = y;
    plot(cx + px, cy + py);
    plot(cx - px, cy + py);
    plot(cx + px, cy - py);
    plot(cx - px, cy - py);
    plot(cx + py, cy + px);
    plot(cx - py, cy + px);
    plot(cx + py, cy - px);
    plot(cx - py, cy - px);
    ++py;
    if (err < 0) {
      err += 2 * py + 1;
    } else {
      --px;
      err += 2 * (py - px) + 1;
    }
  }
  if (count > 0) SDL_RenderDrawPoints(g_rt.backRenderer, points.data(), count);
  return 0;
}
