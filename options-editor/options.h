#pragma once
// OPTI_6347's logic, testable without a window: the keys it reads at start, the nine
// option lists built from the face texts, the value check, saving the values (and saving
// them as defaults), and the options page it prints in print mode.

#include "optionfaces.h"
#include "platform.h"
#include "result.h"

#include <QString>
#include <QStringList>

#include <array>

class QPainter;

namespace opti {

// The options, their labels and value texts are shared with the comparison.
inline constexpr int kOptions = optface::kOptions;
inline constexpr int kFaceTexts = optface::kFaceTexts;
using OptionDef = optface::OptionDef;
using optface::kOptionDefs;
namespace face = optface::face;

// [Setting] keys handed over by the main program for print mode. `PrintOptFile` is ours:
// when it names a file, the page goes there (a PDF for ".pdf", else a recorded picture
// that the main program places into its own printout) instead of to the printer.
inline constexpr const char* kPrintNow = "PrintNow";
inline constexpr const char* kPrintOptTitle = "PrintOptTitle";
inline constexpr const char* kPrintOptFile = "PrintOptFile";

using Values = std::array<int, kOptions + 1>; // 1..9, index 0 unused

class Editor {
  public:
    explicit Editor(QString confFile = platform::confPath());

    // Form_Load's reads: the settings, [Model] B + 500 .. B + 600, the face texts.
    void load();
    // InitOptList's check: a value outside 0..highest becomes the option's default (and
    // the first entry when the default is outside too, so no list is ever left without a
    // selection that would be saved as -1).
    void checkValues();

    radio::Language language() const { return language_; }
    long base() const { return base_; }
    QString font() const { return font_; }
    QString face(int i) const { return faces_.face(i); }
    QString label(int n) const { return faces_.label(n); }
    // Entries of list n in order.
    QStringList entries(int n) const { return faces_.entries(n); }
    int value(int n) const { return values_[n]; }
    int defaultValue(int n) const { return defaults_[n]; }
    bool printRequested() const { return printNow_ != QLatin1String("no"); }

    // SaveOptValue: writes `positions` into B + 551 .. B + 559 and keeps them.
    radio::Result SaveOptValue(const Values& positions);
    // mnuNowToDef_Click: SaveOptValue, then the same values into B + 501 .. B + 509.
    radio::Result saveAsDefaults(const Values& positions);

    // JudgePrint's hand-over: resets PrintNow (and PrintOptFile) at once, then reads the
    // title and the destination.
    struct PrintJob {
        QString title;
        QString file; // empty: the system's printer
    };
    PrintJob takePrintJob();

    // The options page on A4 portrait, drawn on `painter` (no transform of its own).
    void paintPage(QPainter& painter, const QString& title) const;
    // The page to its destination: the printer, a PDF file or a picture file.
    radio::Result printPage(const PrintJob& job) const;

  private:
    QString key(int slot) const { return QString::number(base_ + slot); }

    QString conf_;
    radio::Language language_ = radio::Language::English;
    long base_ = 10000000;
    QString font_;
    QString printNow_ = QStringLiteral("no");
    optface::Faces faces_;
    Values values_{};
    Values defaults_{};
};

} // namespace opti
