// Linux form: argv is the program's own bytes, already what the rest of the program reads.
#include "program_arguments.h"

namespace shell {

ProgramArguments::ProgramArguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

}  // namespace shell
