#pragma once
// How an act of the site record is put in words, the same for the window and the command line:
// the address check's verdict as the act keeps it, and the acts as a list (commission/
// listwriters.h) for the log's table, CSV and JSON. Pure functions; any thread.

#include <string>
#include <vector>

#include "commission/addresscheck.h"
#include "commission/listwriters.h"
#include "record/record.h"
#include "record/recordedholders.h"

namespace zendrika {

// "free", "in use by this PC", "in use by 02:5A:4B:00:00:02 (node2)", "not checked: outside
// lab0's subnet", ...
std::string CheckText(const AddressVerdict &verdict, const std::string &adapter);

// "last seen held by 02:5A:4B:00:00:02 (press-2) on 2027-01-02": the record's word on an address
// no one answers for.
std::string LastSeenHeldText(const record::RecordedHolder &holder);

// Adapter names come from the system, which allows almost any bytes: as UTF-8 where they are,
// else each byte as the Latin-1 character it would be.
std::string AdapterText(const std::string &bytes);

// The acts as the log writes them: time, pc, user, face, adapter, mac, ip_before, mask_before,
// name_before, ip, mask, name, check and result (the verdict, or "sent, no verdict recorded").
TextList ActsList(const std::vector<record::Act> &acts);
// The same list's titles and keys, without rows, and one act's row of it: for writing the log
// row by row as the record is read.
TextList ActsHeading();
void ActCells(const record::Act &act, std::vector<std::string> &cells);

} // namespace zendrika
