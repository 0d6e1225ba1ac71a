#pragma once
// The record's schema as a table of steps: step N takes a file from version N-1 to N, and
// PRAGMA user_version says which step a file has had. A file is only ever moved forward, and
// one a newer program wrote (a higher version than the last step) is never rewritten.

#include <vector>

namespace zendrika::record {

struct SchemaStep
{
    int version;     // what user_version is after it
    const char *sql; // one or more statements
};

// Every step this program knows, in order.
const std::vector<SchemaStep> &CurrentSchema();

} // namespace zendrika::record
