#pragma once
// The warning box of the helper programs ("Notice" title, exclamation icon).
//
// Every box text is also written to standard error as "Notice: <text>", so a caller or a
// test sees what the user was told. When the environment variable RADIO_AUTOCLOSE_MS holds
// a number, each box closes itself after that many milliseconds: unattended runs (tests,
// benchmarks) never wait for a click. Without it the box waits for the user as usual.

#include "result.h"

#include <QString>

class QLabel;
class QMessageBox;
class QWidget;

namespace notice {

inline constexpr const char* kTitle = "Notice";
inline constexpr const char* kOccurError = "Occur error";
inline constexpr const char* kAutoCloseEnv = "RADIO_AUTOCLOSE_MS";

void warn(QWidget* parent, const QString& text);

// "Occur error", followed by the cause and the fix on their own lines when they are known.
QString occurError(const radio::Result& cause);

// Shows any message box of the programs the same way: its title and text go to standard
// error, and under RADIO_AUTOCLOSE_MS it closes itself with its escape answer (No for a
// question, OK for a notice). Returns what QMessageBox::exec returns.
int exec(QMessageBox& box);

// The one-line status label of the job windows: waiting and failure texts are red, a
// success is dark green, so a result can be told apart at a glance (and not by colour
// alone: the texts differ too). Neutral is the label's normal text colour.
enum class Tone { Busy, Failure, Success, Neutral };
void showStatus(QLabel* label, const QString& text, Tone tone);

} // namespace notice
