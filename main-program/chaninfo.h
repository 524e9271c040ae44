#pragma once
// The channel window (mdifrmChanInfo): one grid, vsfgGridCh, with a row per channel and a
// column per channel item, on a Qt table view. The window only forwards events to the
// grid editor and shows the cells of the program's grid model.

#include "grideditor.h"

#include <QColor>
#include <QPixmap>
#include <QTableView>

#include <QWidget>
#include <functional>

class QMenu;
class QLabel;
class QAction;

namespace progmain {

class Program;

class ChannelGridView : public QTableView {
    Q_OBJECT
  public:
    ChannelGridView(const Session& session, ChannelPresenter& channels, GridEditor& editor,
                    QWidget* parent);
    using QTableView::edit;
    // Cell (row, column) of the grid under a point of the viewport; 0 when outside.
    QPair<int, int> cellAt(const QPoint& viewportPos) const;
    // Centre of cell (r, c) in global coordinates.
    QPoint cellCentre(int r, int c) const;
    void applyLayout();
    void setBackgroundPicture(const QString& path);
    bool hasPicture() const { return !picture_.isNull(); }
    // Pointer-follow is on (configuration) and the main window is in front.
    bool pointerFollows() const;
    // With pointer-follow the pointer goes to the current cell (after an arrow key).
    void followWithPointer();

    // Set by the main window: whether it is the foreground window (pointer-follow).
    std::function<bool()> isForeground;
    std::function<void(int r, const QPoint& global)> popupRequested;
    // The Delete key on channel r.
    std::function<void(int r)> deleteRequested;

  protected:
    bool event(QEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void updateGeometries() override;

  private:
    const Session& session_;
    ChannelPresenter& channels_;
    GridEditor& editor_;
    QPixmap picture_;
    QLabel* corner_ = nullptr;
    bool syncing_ = false;
    friend class ChannelWindow;
};

class ChannelWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ChannelWindow(Program& p, QWidget* parent = nullptr);
    ChannelGridView* grid() const { return view_; }
    GridEditor& editor() { return editor_; }
    void showPopup(int r, const QPoint& global);
    // Sets the popup's entries for channel r (what showPopup shows).
    void preparePopup(int r);
    void refreshTexts();
    // The locked look: the selection in the background colour, an open editor dropped.
    void setLockedLook(bool locked);
    // The popup menu as last shown (tests read its entries).
    QMenu* popupMenu() const { return popup_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    Program& p_; // the popup's commands, and whether the program is ending
    const Session& session_;
    GridEditor editor_;
    ChannelGridView* view_;
    QMenu* popup_;
    QAction *mnuOpenCh_, *mnuSaveDef_, *mnuDelOne_, *mnuDelAll_, *sepPopChLock_, *mnuPopChLock_;
    // The grid's own colours, for the locked look.
    QColor gridBack_, gridSelect_, gridText_, gridSelectText_;

  public:
    // Runs the lock command of the main window (set by it).
    std::function<void()> lockCommand;
};

} // namespace progmain
