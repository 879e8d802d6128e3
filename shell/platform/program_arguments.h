// The program's command line in UTF-8, as the shell and the host expect it. Linux: argv as given;
// Windows: the wide command line, since the C runtime's argv is in the ANSI code page and loses
// every character outside it.
#pragma once

#include <string>
#include <vector>

namespace shell {

// argc() and argv() stay valid while this lives; argv() ends with a null pointer.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  int argc() const { return argc_; }
  char** argv() const { return argv_; }

 private:
  std::vector<std::string> text_;  // Windows: the arguments' own copy
  std::vector<char*> pointers_;
  int argc_ = 0;
  char** argv_ = nullptr;
};

}  // namespace shell
