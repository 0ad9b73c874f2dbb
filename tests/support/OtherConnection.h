#pragma once
// Another program instance's hold on a folder's attribute database: the tests open their own
// connection to it, as that instance would, to hold the database (a write transaction begun and
// not ended) while the program under test reads or writes it.
#include <sqlite3.h>

#include <string>

namespace NOtherConnection {

// A connection to the data folder's attribute database, as another program instance would hold it.
class COtherConnection {
public:
    explicit COtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &m_db); }
    ~COtherConnection() { sqlite3_close(m_db); }
    COtherConnection(const COtherConnection&) = delete;
    COtherConnection& operator=(const COtherConnection&) = delete;
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

} // namespace NOtherConnection
