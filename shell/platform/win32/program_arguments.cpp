// Windows form: the wide command line, as UTF-8, is whole; the C runtime's argv is not.
#include "program_arguments.h"

#include "win32/process.h"

namespace shell {

ProgramArguments::ProgramArguments(int, char**) : text_(win32::process_arguments()) {
  for (std::string& a : text_) pointers_.push_back(a.data());
  pointers_.push_back(nullptr);
  argc_ = static_cast<int>(text_.size());
  argv_ = pointers_.data();
}

}  // namespace shell
