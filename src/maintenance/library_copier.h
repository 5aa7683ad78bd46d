#pragma once
// The library-to-diskette copier: writes the library's ZIP files onto numbered diskettes,
// one or more consecutive library disks per diskette, with DISK.nnn marker files, and
// records every finished diskette in DISKDIR.TXT, which it shows at the end.
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

// format is "525DD", "35HD" or "525HD"; any other text does nothing. Reads DEFZIPDRIV,
// DEFZIPDIR and DATABASE from the memory variables. Leaves DISKNAME in control of the
// product table on return.
void lib2disk(startup::ProgramRun& run, std::string_view format);

}  // namespace tarnix::maintenance
