#pragma once

#include "app/DatabaseTools.h"
#include "common/AppContext.h"
#include "data/Connection.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

// " Data Tools": repairs or compacts the database file. The engine's work runs on a worker thread with
// its own connection, so the window keeps painting under the busy cursor.
class Tdata_tools final : public QWidget {
    Q_OBJECT
public:
    Tdata_tools(AppContext& context, const QString& workingFolder, QWidget* parent = nullptr);
    ~Tdata_tools() override;

    bool isBusy() const { return m_thread != nullptr; }
    // How long the tools wait for another connection's lock before saying so (tests shorten it).
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }

    QLineEdit* EditOfficeName = nullptr;  // "สถานประกอบการ", read-only
    QPushButton* ButtonRepair = nullptr;  // "Repair"
    QPushButton* ButtonCompact = nullptr; // "Compact"
    QPushButton* ButtonClose = nullptr;   // "เลิก"

signals:
    // A repair or compaction has ended and its messages have been shown.
    void toolFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Tool { Repair, Compact };
    void run(Tool tool);
    void finished(Tool tool, const DatabaseTools::Outcome& outcome);
    void openAndShowName();
    void setToolsEnabled(bool enabled);

    AppContext& m_ctx;
    QString m_workingFolder;
    Connection m_conn;
    QThread* m_thread = nullptr; // the running tool, if any
    int m_busyTimeoutMs = 5000;
    bool m_activated = false;
};
