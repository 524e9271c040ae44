#pragma once
// The Compare window (File → Compare…): any two of the current table, a data file, a
// backup and the radio, their differences by place and item with the counts above, and
// the chosen differences taken from one side into the current table as one undo step.

#include "compare.h"
#include "editcontext.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace progmain {

// The bold summary line and the list of differences (Place, Item, A, B) of a window that
// shows a comparison.
QLabel* makeSummaryLabel(QWidget* parent);
QTreeWidget* makeDifferenceList(QWidget* parent, const char* name);
// The differences of `c` as rows of `list` (Place, Item, A, B), in the words of `t`; with
// `checkable` the differences that can be taken get a check box.
void showDifferences(QTreeWidget* list, const compare::Comparison& c, const compare::Terms& t,
                     bool checkable);

class FrmCompare : public QDialog {
    Q_OBJECT
  public:
    enum class Source { Current, DataFile, Backup, Radio };
    // `readRadio` reads the radio now into its argument (false, told already, when it
    // failed); empty when this program cannot read a radio here.
    using RadioReader = std::function<bool(QByteArray*)>;
    // `edit`: the table being edited, which the chosen differences change.
    FrmCompare(const EditContext& edit, RadioReader readRadio, QWidget* parent = nullptr);

    // Chooses side 0 (A) or 1 (B) without a dialog (a file for DataFile and Backup) and
    // loads it; false when it could not be loaded (told in the window).
    bool setSide(int side, Source source, const QString& file = QString());
    // Compares the two sides as loaded.
    void compareNow();
    const compare::Comparison& comparison() const { return result_; }
    // Checks the difference in row `row` of the list.
    void check(int row, bool on);
    // Takes the checked differences from side A (`fromA`) or B into the current table.
    int take(bool fromA);
    QTreeWidget* list() const { return list_; }
    QLabel* summaryLabel() const { return summary_; }

    // File dialogs (tests answer here): the data file or backup to compare.
    std::function<QString(Source, const QString& folder)> chooseFile;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Side {
        QComboBox* combo = nullptr;
        QLabel* name = nullptr;
        Source source = Source::Current;
        QString file;
        compare::ChannelSet set;
        bool loaded = false;
    };
    void texts();
    bool load(Side& s);
    void sourceChosen(int side);
    // The file dialog of a data file or backup side (nothing for the other sources).
    void askFile(Side& s);
    void fill();
    radio::Language language() const;

    EditContext edit_;
    RadioReader readRadio_;
    Side sides_[2];
    compare::Comparison result_;
    compare::Terms terms_;
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QPushButton* takeA_ = nullptr;
    QPushButton* takeB_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* sideLabels_[2] = {};
    bool stepping_ = false; // the arrow keys step through a closed source list
};

} // namespace progmain
