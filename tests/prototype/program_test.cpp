// WinMain driven in headless mode: window mode, start-up failures, the loop's
// ends, the frame-time rule and the picture of one frame.
#include <filesystem>
#include <string>
#include <vector>

#include "proto_fixture.h"

namespace {

int RunProto(const char* cmdLine) {
  std::string line = cmdLine;
  return WinMain(nullptr, nullptr, line.data(), 1);
}

// A pass hook that closes the program before the given pass.
struct CloseAt {
  int pass;
};
void CloseHook(int pass, void* user) {
  if (pass >= static_cast<CloseAt*>(user)->pass) HeadlessRequestClose();
}

// A pass hook that holds Escape from the first pass on.
void EscapeHook(int, void*) { HeadlessSetKey(KEY_INPUT_ESCAPE, true); }

using ProtoProgram = ProtoProgramTest;

TEST_F(ProtoProgram, FullScreenOnlyForExactlyDashF) {
  struct Case {
    const char* cmdLine;
    bool windowed;
  };
  const Case cases[] = {{"-f", false}, {"-f ", true}, {"-F", true},  {"", true},
                        {"-ff", true}, {" -f", true}, {"-f x", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.cmdLine + "\"");
    WriteMedia("");
    HeadlessEnable();
    HeadlessSetFileRoot(root_);
    CloseAt close = {0};
    HeadlessSetPassHook(CloseHook, &close);
    EXPECT_EQ(RunProto(c.cmdLine), 0);
    const HeadlessCounters& n = HeadlessGetCounters();
    EXPECT_EQ(n.windowModeCalls, c.windowed ? 1 : 0);
    EXPECT_EQ(n.windowed, c.windowed ? 1 : 0);
    EXPECT_EQ(n.iconId, 0) << "no icon";
    EXPECT_EQ(n.caption, "") << "no caption";
  }
  // No command line at all is the empty one.
  HeadlessEnable();
  HeadlessSetFileRoot(root_);
  CloseAt close = {0};
  HeadlessSetPassHook(CloseHook, &close);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(HeadlessGetCounters().windowModeCalls, 1);
}

TEST_F(ProtoProgram, StartsAndRunsWhereNoFontIsInstalled) {
  WriteMedia("0,430,640,430\r\n");
  HeadlessEnable();
  HeadlessSetFileRoot(root_);
  HeadlessSetFontFile(root_ + "/no-such-font.ttf");
  CloseAt close = {30};
  HeadlessSetPassHook(CloseHook, &close);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProto(""), 0);
  const std::string complaints = testing::internal::GetCapturedStderr();
  EXPECT_EQ(HeadlessGetCounters().flips, 30);
  // It draws no text, so it never looks for a font.
  EXPECT_EQ(complaints.find("font"), std::string::npos) << complaints;
}

struct FailureCase {
  const char* missing;
  std::vector<std::string> loads;
  int fileOpens;
};

TEST_F(ProtoProgram, StartUpFailuresReturnMinusOneAndLeaveThePlatformUp) {
  const std::string player = "media\\player01.bmp";
  const std::string back = "media\\back01.png";
  const std::string wall = "media\\wall01.bmp";
  const FailureCase cases[] = {
      {"player01.bmp", {player}, 0},
      {"back01.png", {player, back, wall}, 0},
      {"wall01.bmp", {player, back, wall}, 0},
      {"firstmap.txt", {player, back, wall}, 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.missing);
    ResetProtoGlobals();
    WriteMedia("0,430,640,430\r\n");
    RemoveMedia(c.missing);
    HeadlessEnable();
    HeadlessSetFileRoot(root_);
    EXPECT_EQ(RunProto(""), -1);
    const HeadlessCounters& n = HeadlessGetCounters();
    EXPECT_EQ(HeadlessLoadLog(), c.loads);
    EXPECT_EQ(n.fileOpens, c.fileOpens);
    EXPECT_EQ(n.initCalls, 1);
    EXPECT_EQ(n.endCalls, 0) << "the platform is not shut down";
    EXPECT_EQ(n.flips, 0);
    EXPECT_TRUE(HeadlessMessageBoxes().empty()) << "no message";
    EXPECT_EQ(g_wallCount, 0);
    DxLib_End();
  }
}

TEST_F(ProtoProgram, EscapeOrCloseBeforeTheFirstPassDrawsNothing) {
  WriteMedia("0,430,640,430\r\n");
  HeadlessSetPassHook(EscapeHook, nullptr);
  EXPECT_EQ(RunProto(""), 0);
  EXPECT_EQ(HeadlessGetCounters().flips, 0);
  EXPECT_EQ(HeadlessGetCounters().endCalls, 1);
  EXPECT_TRUE(HeadlessDrawLog().empty());

  HeadlessEnable();
  HeadlessSetFileRoot(root_);
  HeadlessRequestClose();
  EXPECT_EQ(RunProto(""), 0);
  EXPECT_EQ(HeadlessGetCounters().flips, 0);
  EXPECT_EQ(HeadlessGetCounters().endCalls, 1);
}

// Records the frame time each pass starts with and moves the clock by the
// pass's duration; Escape is pressed after the last one.
struct FrameTimes {
  std::vector<int> durations;
  std::vector<float> seen;
  std::vector<Vec2> positions;
};
void FrameTimeHook(int pass, void* user) {
  auto* f = static_cast<FrameTimes*>(user);
  f->seen.push_back(g_frameTime);
  f->positions.push_back(g_playerPos);
  if (pass < static_cast<int>(f->durations.size())) {
    HeadlessAdvanceClock(f->durations[pass]);
  } else {
    HeadlessSetKey(KEY_INPUT_ESCAPE, true);
  }
}

TEST_F(ProtoProgram, FrameTimeOfEachPass) {
  WriteMedia("");  // no walls: the player falls
  FrameTimes f;
  f.durations = {45, 30, 20, 0, 1, 31, 29};
  HeadlessSetClock(123456);
  HeadlessSetPassHook(FrameTimeHook, &f);
  EXPECT_EQ(RunProto(""), 0);
  const std::vector<float> expected = {0.017f, 0.03f, 0.03f, 0.02f, 0.0f, 0.001f, 0.03f, 0.029f};
  EXPECT_EQ(f.seen, expected);
  EXPECT_EQ(HeadlessGetCounters().flips, 7);
  EXPECT_EQ(HeadlessGetCounters().endCalls, 1);
  // The first pass moves by 0.017 s: gravity gives 5.1 px/s, then the step.
  const float vy = 300.0f * 0.017f;
  EXPECT_EQ(f.positions[1].y, 400.0f + vy * 0.017f);
  // A pass of 0 ms moves nothing in the pass after it.
  EXPECT_EQ(f.positions[5].y, f.positions[4].y);
}

TEST_F(ProtoProgram, FrameTimeAcrossTheWrapOfTheMaskedClock) {
  WriteMedia("");
  struct Case {
    int32_t start;
    int duration;
    float frameTime;
  };
  const Case cases[] = {
      {0x7ffffff0, 20, 0.02f},   // 2^31 - 16 to 4 on the masked clock
      {0x7ffffff0, 100, 0.03f},
      {-20, 12, 0.012f},         // the count's top bit is masked away
      {0x7fffffff, 1, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    HeadlessEnable();
    HeadlessSetFileRoot(root_);
    FrameTimes f;
    f.durations = {c.duration};
    HeadlessSetClock(c.start);
    HeadlessSetPassHook(FrameTimeHook, &f);
    EXPECT_EQ(RunProto(""), 0);
    ASSERT_EQ(f.seen.size(), 2u);
    EXPECT_EQ(f.seen[1], c.frameTime);
  }
}

// Holds RIGHT from the first pass on and keeps the log of the pass shown last.
struct Frames {
  int passes;
  std::vector<DrawCall> last;
  std::vector<Vec2> positions;
};
void WalkHook(int pass, void* user) {
  auto* f = static_cast<Frames*>(user);
  if (pass > 0) f->last = HeadlessLastFrameLog();
  f->positions.push_back(g_playerPos);
  HeadlessSetKey(KEY_INPUT_RIGHT, true);
  HeadlessAdvanceClock(17);
  if (pass >= f->passes) HeadlessRequestClose();
}

TEST_F(ProtoProgram, AFrameDrawsStageOverlayAndPlayerInOrder) {
  // The player (40, 400) stands on the floor y 430 (its feet at y 426).
  WriteMedia("0,430,640,430\r\n600,0,600,480\r\n");
  Frames f;
  f.passes = 3;
  HeadlessSetPassHook(WalkHook, &f);
  EXPECT_EQ(RunProto(""), 0);
  ASSERT_FALSE(f.last.empty());
  const std::vector<DrawCall>& log = f.last;
  const unsigned int grey = GetColor(128, 128, 128);
  size_t i = 0;
  ASSERT_EQ(log[i].op, DrawOp::Clear);
  ++i;
  EXPECT_EQ(log[i].op, DrawOp::Graph);
  EXPECT_EQ(log[i].handle, g_backgroundImage);
  EXPECT_EQ(log[i].x, 0);
  EXPECT_EQ(log[i].y, 0);
  EXPECT_EQ(log[i].trans, 0);
  ++i;
  EXPECT_EQ(log[i].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[i].handle, g_wallImage);
  EXPECT_EQ(log[i].x, 320);
  EXPECT_EQ(log[i].y, 240);
  EXPECT_EQ(log[i].scale, 1.0);
  EXPECT_EQ(log[i].angle, 0.0);
  EXPECT_EQ(log[i].trans, 1);
  EXPECT_EQ(log[i].turn, 0);
  ++i;
  for (const WallSegment& w : {g_walls[0], g_walls[1]}) {
    EXPECT_EQ(log[i].op, DrawOp::Line);
    EXPECT_EQ(log[i].x, static_cast<int>(w.x1));
    EXPECT_EQ(log[i].y2, static_cast<int>(w.y2));
    EXPECT_EQ(log[i].color, grey);
    EXPECT_EQ(log[i].a, 4);
    ++i;
  }
  // Both feet over the floor: two pairs of overlay; the wall far away projects
  // inside too, so two more.
  const size_t overlay = 4 * 4;
  for (size_t k = 0; k < overlay; ++k) {
    EXPECT_TRUE(log[i + k].op == DrawOp::Line || log[i + k].op == DrawOp::Circle) << k;
  }
  i += overlay;
  EXPECT_EQ(log[i].op, DrawOp::RotaGraph);
  EXPECT_EQ(log[i].turn, 0);
  bool walkFrame = false;
  for (int k = 2; k <= 7; ++k) walkFrame = walkFrame || log[i].handle == g_playerFrames[k];
  EXPECT_TRUE(walkFrame) << "the walk cycle";
  ++i;
  EXPECT_EQ(log[i].op, DrawOp::Flip);
  EXPECT_EQ(i + 1, log.size());
  // Walking right on the floor: 120 px/s.
  ASSERT_GE(f.positions.size(), 3u);
  EXPECT_EQ(f.positions[0].x, 40.0f);
  EXPECT_GT(f.positions[2].x, f.positions[1].x);
  EXPECT_EQ(f.positions[2].y, 400.0f);
}

TEST_F(ProtoProgram, PlaysTheRepositoryStage) {
  const std::string source = VORLITH_SOURCE_DIR;
  if (!std::filesystem::exists(source + "/media/firstmap.txt") ||
      !std::filesystem::exists(source + "/media/player01.bmp")) {
    GTEST_SKIP() << "the repository's media are not there";
  }
  HeadlessSetFileRoot(source);
  Frames f;
  f.passes = 120;
  HeadlessSetPassHook(WalkHook, &f);
  EXPECT_EQ(RunProto(""), 0);
  EXPECT_GT(g_wallCount, 0);
  EXPECT_EQ(CallsOf(f.last, DrawOp::Line).size() >= static_cast<size_t>(g_wallCount), true);
  EXPECT_NE(f.positions.back().x, 40.0f) << "the player moved";
}

}  // namespace
