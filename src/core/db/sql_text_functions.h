#pragma once

struct sqlite3;

namespace dv {

// Text functions the lists filter and order with in SQL, so that a window
// worked out by the engine keeps and orders exactly the rows the pure list
// filters do in C++:
//   dv_lower(x)        QString::toLower (lower() changes ASCII letters only)
//   dv_fold_digits(x)  foldDigits: Arabic-Indic and Eastern Arabic-Indic digits as ASCII
//   dv_phone_digits(x) phoneDigits: the digits in local form ("+966 50…" is "050…")
//   COLLATE dv_utf16   QString::compare: UTF-16 code units (BINARY compares
//                      code points, which differs above U+FFFF)
// NULL gives NULL. Registered on every connection, deterministic: performance
// indexes name them (a backup's copy leaves those out); no view or trigger does.
bool registerSqlTextFunctions(sqlite3* db);

}  // namespace dv
