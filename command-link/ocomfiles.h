#pragma once
// The contract of the command-mode link OCOM_6347 with its callers (the batch test-data
// writer and the version reader): the keys of OCOM_6347.ini and the transfer file, read
// and written by both sides through these functions so that names and sizes stay in one
// place.
//
// [Config] ComResult    "0" while pending or failed, non-zero after a script reached EN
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
// "OCOM_COMM.dat"), as the full path in the data folder.
QString callerTransferPath(int buffer);
// Writes ComResult = "0", NowComMode, COM and ShowForm, in this order, in one replacement
// of the file.
radio::Result prepareCall(int mode, int com, bool showForm);
// ComResult as a caller reads it: a non-zero number means the script ran to its end.
bool readResult(int buffer);

// ---- both sides ----

// The transfer file: 2098 bytes from offset 0. A missing or short file reads as zeros
// (nothing has been put there yet); `ok` is false only when an existing file could not
// be read.
QByteArray readTransfer(const QString& path, bool* ok);
// Replaces the transfer file whole and atomically with `bytes` (2098 of them).
radio::Result writeTransfer(const QString& path, const QByteArray& bytes);

} // namespace ocom
