#pragma once
// The report files and the copies of the product table that the reports menu writes in the
// program's current directory: TYPELIST.TXT (by type), DISKLIST.TXT (by disk number),
// DATABASE.COL (fixed columns) and DATABASE.DEL (delimited). A file that cannot be written is
// a RuntimeError (open error, naming the file); no file of that name looks finished then.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

enum class ReportScope {
  library,  // only the products on a library disk (DISKNUM not 0)
  all,
};

struct TypeReportRequest {
  // Called as each type's group begins, before its lines are written (the screen shows a
  // dot); may be empty.
  std::function<void(std::string_view type)> on_group;
  // The host file to write instead of TYPELIST.TXT in the current directory; empty for that.
  std::string host_file = {};
};

struct ReportRequest {
  ReportScope scope = ReportScope::library;
  // The host file the disk report writes instead of DISKLIST.TXT; empty for that. The
  // conversions always write their own names.
  std::string host_file = {};
};

struct ReportOutcome {
  std::string file;          // host path of the file written
  std::string dos_name;      // its name in the program's current directory
  std::size_t products = 0;  // lines of products written
};

// Every product with a library file name, grouped by type and by name within each type.
// Leaves the TEMP index ("type+catname") in control of the product table.
ReportOutcome type_report(startup::ProgramRun& run, const TypeReportRequest& request);

// The products from disk 1 on, by disk number. Leaves the table in record order, unfiltered.
ReportOutcome disk_report(startup::ProgramRun& run, const ReportRequest& request);

// The product table in record order, memo fields left out. Leave the table unfiltered.
ReportOutcome convert_columns(startup::ProgramRun& run, const ReportRequest& request);
ReportOutcome convert_delimited(startup::ProgramRun& run, const ReportRequest& request);

}  // namespace tarnix::operations
