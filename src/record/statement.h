#pragma once
// A prepared statement that finalizes itself, with the binds and reads the record uses. Internal
// to the record; the thread of its connection.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace zendrika::record {

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // SQLITE_OK once prepared; else why not.
    int Prepared() const { return m_code; }

    void Text(int index, const std::string &text)
    {
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Blob(int index, const std::string &bytes)
    {
        sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    void Integer(int index, std::int64_t value) { sqlite3_bind_int64(m_statement, index, value); }

    // SQLITE_ROW, SQLITE_DONE or the error.
    int Step() { return sqlite3_step(m_statement); }
    // Ready for the next binds; the last step's error, if any.
    int Reset()
    {
        const int code = sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return code;
    }

    std::string Column(int index) const
    {
        const void *data = sqlite3_column_blob(m_statement, index);
        const int size = sqlite3_column_bytes(m_statement, index);
        return data == nullptr
                   ? std::string()
                   : std::string(static_cast<const char *>(data), static_cast<std::size_t>(size));
    }
    bool IsNull(int index) const { return sqlite3_column_type(m_statement, index) == SQLITE_NULL; }
    std::int64_t ColumnInteger(int index) const { return sqlite3_column_int64(m_statement, index); }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

} // namespace zendrika::record
