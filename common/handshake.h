#pragma once
// The handshake between the main program and the read/write link COMM_6347:
// ComConfig.ini (job parameters, result code, progress) and ComData.dat (the link's copy
// of the memory image) in the data folder. Both sides use these functions so that keys,
// codes and spellings stay in one place.
//
// ComConfig.ini holds one section, spelled "config" by most writers and "Config" by the
// link's reads and by the ShowForm write; the INI engine matches names without regard to
// case, so both spellings address the same section. Values are decimal text.

#include "image.h"
#include "joboutcome.h"
#include "result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace handshake {

// Result and direction codes (decimal text in the file).
inline constexpr int kPending = 3865;    // Status: pending or started, and every failure
inline constexpr int kSuccess = 2750;    // Status: the job succeeded
inline constexpr int kRead = 1985;       // Com: read the radio
inline constexpr int kWrite = 2579;      // Com: write the radio
inline constexpr int kPortOffset = 1000; // ComPort = port + 1000
inline constexpr int kLinkImageSize = image::kLinkSize; // bytes of ComData.dat as the link moves it

QString configPath(); // <data folder>/ComConfig.ini
QString dataPath();   // <data folder>/ComData.dat

// ---- the main program's side ----

struct JobParams {
    QString type;      // model code (model parameter slot 39), e.g. "6347"
    int com = 0;       // kRead or kWrite
    int port = 0;      // 1..16; written as port + 1000
    long readSeq = 0;  // slot 22
    long writeSeq = 0; // slot 23
    long datNum = 0;   // slot 53: last index of the image buffer
    bool showForm = false;
    bool verify = false;      // a write reads its blocks back (Verify)
    bool rangeChange = false; // a write may put data of another range into the radio
};

// The writes of the main program's side fail with the file named: the link must not be
// started on orders that did not reach the file (it would run an earlier job's).

// Writes Type, Com, Status = 3865, ComPort, ReadSeq, WriteSeq, ComPercent = 0, DatNum and
// ShowForm, in this order, right before the link is started; then the keys this system
// added: Cancel = "no", Verify, RangeChange and Starter (this process), and removes the
// results of an earlier job (RadioRange, Verifying, VerifyDiff, Waiting, Answered).
radio::Result SendParaExe(const JobParams& p);
// The clean-up after a job: removes Type, Com, ComPort, ReadSeq, WriteSeq and DatNum (and
// the keys this system added: Cancel, Verify, RangeChange, Starter, RadioRange, Verifying,
// VerifyDiff, Waiting, Answered) and writes Status = 3865. ComPercent, ShowForm and AutoRw stay.
radio::Result DelFile();
// Writes AutoRw = "yes" / "no" (the link re-reads it between handshake attempts).
radio::Result writeAutoRw(bool on);
// Cancel = "yes" asks the running link to stop at its next block boundary; it then takes
// the radio out of programming mode and ends without the success code.
bool writeCancel(bool on);
// What a write job found out (empty / -1 when the key is absent):
// RadioRange, the radio's range code as the model list writes range codes (upper-case
// hexadecimal without leading zeros: "F1", "A"); written before the first write frame.
int readRadioRange();
// Verifying = "yes": the write is done and the link is reading it back.
bool readVerifying();
// Answered = "yes": the radio answered the request to enter programming mode.
bool readAnswered();
// VerifyDiff: the blocks whose read-back differed from what was written.
QList<int> readVerifyDiff();
// What the running link waits for, so that its caller can tell the user (Waiting =
// "radio" / "window"; absent or anything else: nothing). Radio: an auto-repeat job whose
// radio has not answered yet keeps trying; it stays "radio" when the job ended that way.
// Window: the job is over and the link's visible window waits for "Auto Close" or to be
// closed.
enum class Waiting { Nothing, Radio, Window };
Waiting readWaiting();
// Starter: the process id of the program that prepared the job (0 when absent).
long readStarter();
// Status as the main program reads it (at most 4 characters, default "####"); the
// number, or -1 when it is not a number. Only kSuccess means success.
int readStatus();
// ComPercent as the main program shows it: at most 9 characters, rounded to a whole
// number (99.6 gives 100). 0 when absent or not a number.
int readPercent();

// ---- the link's side ----

// What the link reads at start-up. Every value is read with room for 4 characters and
// the numbers are the leading number of that text ("10031" gives 1003).
struct LinkOrders {
    QString type; // default "0000"
    long com = 0;
    long status = 0;
    long comPort = 0;
    long readSeq = 0;
    long writeSeq = 0;
    long datNum = 0;          // default 2097; has no effect in the link
    bool showForm = false;    // "1" only
    bool autoRw = false;      // "yes" only
    bool verify = false;      // Verify "yes" only
    bool rangeChange = false; // RangeChange "yes" only
};
LinkOrders readLinkOrders();
// AutoRw again, as the link reads it before every repeated handshake attempt.
bool readAutoRw();
// Cancel again, as the link reads it at every block boundary.
bool readCancel();
// False when the file could not be written. The link checks its first write: a Status
// that did not reach the file keeps the value it had, which may be an earlier job's 2750.
bool writeStatus(int code);
void writeRadioRange(int code);
void writeVerifying();
void writeAnswered();
void writeVerifyDiff(const QList<int>& blocks);
void writeWaiting(Waiting w);
// Writes ComPercent as a decimal number with a fractional part where needed ("37.5").
void writePercent(double percent);

// ---- the outcome ----

// The outcome of the job whose link has ended, as far as the file tells it (read before
// the clean-up): Status, Answered, Cancel, ComPercent, RadioRange, Verifying and
// VerifyDiff. `sent` is the image a write sent (for the data's range).
jobs::Outcome readOutcome(bool read, const QByteArray& sent = QByteArray());

// ---- ComData.dat ----

// Reads `size` bytes from offset 0; a shorter or missing file leaves the rest zero.
// `ok` (optional) tells whether the file could be opened and read.
QByteArray readComData(int size = kLinkImageSize, bool* ok = nullptr);
// Replaces ComData.dat with `bytes` atomically (temporary file and rename), so a killed
// writer never leaves a half-written image.
radio::Result writeComData(const QByteArray& bytes);

} // namespace handshake
