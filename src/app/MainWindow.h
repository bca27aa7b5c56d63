#pragma once

#include "app/MenuState.h"
#include "common/AppContext.h"
#include "common/ScreenTable.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The multiple-document main window: the menu, the child windows, the start-up state and the exit
// sequence with the daily backup.
class MainWindow final : public QMainWindow, public MenuState {
    Q_OBJECT
public:
    // workingFolder holds app_path.txt and the help files.
    MainWindow(AppContext& context, const QString& workingFolder, QWidget* parent = nullptr);
    ~MainWindow() override;
    void setScreens(ScreenTable screens) { m_screens = std::move(screens); }

    static QString applicationTitle(); // "Zentoro Korvane 20"
    static QString windowCaption();

    // Start-up steps 2 to 4. False when the data folder or settings could not be read: the error was
    // shown and the menu left in the failure state.
    bool startUp();
    bool startedUp() const { return m_startedUp; }

    // Opens the screen of a menu item as a child window (or restores the single open one).
    QWidget* openScreen(const QString& menuName);
    // F1: the help of the screen in front (its video or page), else the manual.
    void openHelp();
    // The status bar's items, each its own widget: the last result, the office and database, the user.
    QLabel* resultLabel() const { return m_result; }
    QLabel* userLabel() const { return m_user; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QAction* menuItem(const QString& name) const;

    void setItemEnabled(const QString& name, bool enabled) override;
    bool isItemEnabled(const QString& name) const override;
    void applyLoggedOut() override;
    bool completeSession() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Fits a child window when its screen shows more controls than fit; keeps its place as it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildKeys();
    // Puts a new screen into the work area as a child window.
    void addChild(QWidget* screen, const QString& menuName);
    void showUser();
    // After an export: names the file in the status bar and offers to open it or its folder.
    void offerExported(const QString& path);
    // The tip of a menu item: its caption, or why it is off now.
    void explainItem(const QString& name, QAction* action);
    void applyFailureState();
    void dataFolderChanged();
    // A write found the logged-in account lowered or removed at another workstation.
    void accountLowered();
    // At a level-1 login on a new data folder: the guided first steps ("เริ่มต้นใช้งาน").
    void offerFirstRun();
    // Sizes a child window for what its screen shows now, inside the work area.
    void fitToWorkArea(QMdiSubWindow* sub);
    // A screen opens at the place and size its window last had on this workstation (QSettings, by menu
    // item), moved inside the work area; its place is kept as its window closes.
    void placeAsRemembered(QMdiSubWindow* sub);
    void rememberPlace(QMdiSubWindow* sub);
    void showWhere();
    // The exit sequence; true when the program may end.
    bool confirmExit();

    AppContext& m_ctx;
    QString m_workingFolder;
    ScreenTable m_screens;
    QMdiArea* m_mdi = nullptr;
    QHash<QString, QAction*> m_items; // control name -> item or menu action
    bool m_startedUp = false;
    QLabel* m_where = nullptr;  // office name and database file
    QLabel* m_result = nullptr; // the last action's result
    QLabel* m_user = nullptr;   // who is logged in, at which level
    bool m_failureState = false;
};
