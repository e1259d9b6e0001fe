// Status codes of the work-database layer.
//
// The system's code traps database failures by number, as it trapped the run-time errors of the
// data-access objects; the layer therefore reports the numbers those objects used.
#ifndef PLATFORM_WORKDB_ERRORS_H_
#define PLATFORM_WORKDB_ERRORS_H_

namespace workdb {

inline constexpr int kErrTypeMismatch = 13;      // a value that is not a number read as one
inline constexpr int kErrPathAccess = 75;        // a file that cannot be opened or created
inline constexpr int kErrInvalidUseOfNull = 94;  // a Null read as text or number
inline constexpr int kErrSql = 3000;             // any other engine failure; the message says which
inline constexpr int kErrNotInEdit = 3020;       // Update or SetField without AddNew or Edit
inline constexpr int kErrNoCurrentRecord = 3021;
inline constexpr int kErrFileNotFound = 3024;
inline constexpr int kErrDiskFull = 3026;       // no space left for the write
inline constexpr int kErrDiskIo = 3043;         // the disk failed a read or a write
inline constexpr int kErrReadOnly = 3027;   // the record set cannot be changed
inline constexpr int kErrFileInUse = 3045;  // another program holds the file's lock
inline constexpr int kErrCannotWrite = 3051;  // the file or its folder may not be written
inline constexpr int kErrNoSuchTable = 3078;  // the database lacks a table the program reads
inline constexpr int kErrRecordDeleted = 3167;
inline constexpr int kErrDatabaseExists = 3204;  // the compaction's target exists
inline constexpr int kErrNotSupported = 3251;    // a move a forward-only set cannot make
inline constexpr int kErrItemNotFound = 3265;    // no field of that name
inline constexpr int kErrUnrecognizedFormat = 3343;  // not a database, or a damaged one
inline constexpr int kErrClosed = 3420;              // the database or record set is closed
inline constexpr int kErrDataTypeConversion = 3421;  // a text a number column cannot hold

}  // namespace workdb

#endif  // PLATFORM_WORKDB_ERRORS_H_
