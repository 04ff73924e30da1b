// The entry adapter: main() passes the command line to WinMain and moves to
// the folder that holds the programs' media/.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures.h"

extern char** environ;

namespace {

struct ProbeRun {
  int status = -1;
  std::string out;
};

ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
  ProbeRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::current_path(before);
  close(fds[1]);
  if (rc == 0) {
    char buf[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(fds[0]);
  return run;
}

TEST(Entry, CommandLineIsTheArgumentsJoinedBySingleBlanks) {
  const std::string dir = MakeTempFolder();
  std::filesystem::create_directories(dir + "/media");
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{}, "[]"},           {{"-f"}, "[-f]"},         {{"-f "}, "[-f ]"},
      {{"-F"}, "[-F]"},     {{"a", "b c"}, "[a b c]"}, {{"", "x"}, "[ x]"},
  };
  for (const Case& c : cases) {
    const ProbeRun run = RunProbe(ENTRY_PROBE, c.args, dir);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.line);
    EXPECT_NE(run.out.find("\n1 1 1\n"), std::string::npos) << run.out;
  }
  RemoveFolder(dir);
}

// A media folder holding the first map that both programs read.
void MakeMediaFolder(const std::string& folder, const char* mapName = "firstmap.txt") {
  std::filesystem::create_directories(folder + "/media");
  WriteBytes(folder + "/media/" + mapName, "0,0,10,10\r\n");
}

TEST(Entry, StartsInTheFolderOfTheMediaWhenTheWorkingDirectoryHasNone) {
  const std::string dir = std::filesystem::canonical(MakeTempFolder()).string();
  MakeMediaFolder(dir + "/game");
  std::filesystem::create_directories(dir + "/game/build/bin");
  std::filesystem::create_directories(dir + "/elsewhere");
  MakeMediaFolder(dir + "/withmedia");
  MakeMediaFolder(dir + "/othercase", "FirstMap.TXT");
  // Folders named media that are not the programs': empty, or other files only.
  std::filesystem::create_directories(dir + "/emptymedia/media");
  std::filesystem::create_directories(dir + "/othermedia/media");
  WriteBytes(dir + "/othermedia/media/photo.jpg", "x");
  std::filesystem::create_directories(dir + "/game/build/media");
  const std::string program = dir + "/game/build/bin/probe";
  std::filesystem::copy_file(ENTRY_PROBE, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  auto cwdOf = [](const ProbeRun& run) {
    const size_t a = run.out.find('\n') + 1;
    return run.out.substr(a, run.out.find('\n', a) - a);
  };
  struct Case {
    const char* from;
    const char* startsIn;
  };
  const Case cases[] = {
      // No media/ here: the nearest parent of the program's folder with the
      // programs' media (build/media holds no map and is passed over).
      {"/elsewhere", "/game"},
      {"/emptymedia", "/game"},
      {"/othermedia", "/game"},
      // A working directory with the programs' media is kept.
      {"/withmedia", "/withmedia"},
      {"/othercase", "/othercase"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cwdOf(RunProbe(program, {}, dir + c.from)), dir + c.startsIn) << "from " << c.from;
  }
  // The program's own folder is tried first.
  MakeMediaFolder(dir + "/game/build/bin");
  EXPECT_EQ(cwdOf(RunProbe(program, {}, dir + "/elsewhere")), dir + "/game/build/bin");
  RemoveFolder(dir);
}

}  // namespace
