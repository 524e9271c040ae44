#pragma once
// The contract of the command-mode link OCOM_6347 with its callers (the batch test-data
// writer, the version reader, the command-line tool's info): the keys of OCOM_6347.ini
// and the transfer file, read and written by both sides through these functions only, so
// that names, sizes and rules stay in one place.
//
// [Config] ComResult    "0" while pending or failed, non-zero after a script reached EN
//          UsedCOM      the link: the port n of COMn the successful run used (absent
//                       while pending or failed); differs from COM when a read found its
//                       radio on another port
//          COM          port number n of COMn
//          NowComMode   the key of [Protocol] that holds the script ("2", "100")
//          TransferData file name of the transfer file in the data folder
//          ShowForm     "1" shows the link's window
// [Protocol] <mode>     the command scripts
//
// The transfer file holds 2098 bytes: index 0 unused, indexes 1.. the variable bytes of
// a run (the n-th "VA" uses index n), radio address A at index A + 50.

#include "result.h"

#include <QByteArray>
#include <QString>

namespace ocom {

inline constexpr const char* kProgram = "OCOM_6347.exe";
inline constexpr const char* kDefaultTransfer = "OCOM_COMM.dat";
inline constexpr int kModeBatchWrite = 2;
inline constexpr int kModeVersion = 100;

QString iniPath();     // <data folder>/OCOM_6347.ini
QString programPath(); // <data folder>/OCOM_6347.exe

// ---- the callers' side ----

// [Config] TransferData as a caller reads it (`buffer` characters of room, default
// "OCOM_COMM.dat"), as the full path in the data folder (empty when the name leads
// outside it).
QString callerTransferPath(int buffer);
// Writes ComResult = "0", NowComMode, COM and ShowForm, in this order, in one replacement
// of the file.
radio::Result prepareCall(int mode, int com, bool showForm);
// ComResult as a caller reads it: a non-zero number means the script ran to its end.
bool readResult(int buffer);

// UsedCOM as a caller reads it after a success: the port the run used (0 when unknown).
int readUsedPort();

// ---- the link's side ----

struct LinkOrders {
    int com = 1;           // COM, read with room for two characters ("12" gives 1)
    long mode = 1;         // NowComMode
    QString transferName;  // TransferData as written
    QString transferPath;  // its path in the data folder; empty when it leads outside
    bool showForm = false; // ShowForm "1"
    QString script;        // [Protocol] <mode>, "1" when absent
};
LinkOrders readLinkOrders();
// The script of [Protocol] `mode` as the link reads it (room for 199 characters, "1" when
// absent): for a caller that runs the command-mode core itself.
QString scriptOf(long mode);
// ComResult = "0" at the start (a caller must not see an earlier run's success).
bool resetResult();
// After a run reached EN and the transfer file was written: ComResult = "1" and UsedCOM.
bool writeSuccess(int usedCom);

// ---- both sides ----

// The transfer file named `name` (TransferData) in the data folder. A name that leads
// outside the data folder (an absolute path, "..", a folder) gives an empty path: the
// link refuses to run on it and a caller refuses to read it.
QString transferPathFor(const QString& name);

// The transfer file: 2098 bytes from offset 0. A missing or short file reads as zeros
// (nothing has been put there yet); `ok` is false only when an existing file could not
// be read.
QByteArray readTransfer(const QString& path, bool* ok);
// Replaces the transfer file whole and atomically with `bytes` (2098 of them).
radio::Result writeTransfer(const QString& path, const QByteArray& bytes);

} // namespace ocom
