// The stand-in's SQL scripts (schema DDL and demo data), compiled into the library so that tests
// and torva-host need no files at run time.
#pragma once

#include <string_view>
#include <vector>

namespace hostsim {

struct SqlScript {
    std::string_view Name;  // path below hostsim/, e.g. "schema/torva_ven.sql"
    std::string_view Text;
};

// Every script, schema files first (in load order), then the demo data files (in load order).
const std::vector<SqlScript>& EmbeddedScripts();

}  // namespace hostsim
