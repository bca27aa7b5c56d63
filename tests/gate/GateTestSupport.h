#pragma once

#include "../registry/RegistryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal that stands in for the barrier relay: the program opens the slave side as its
// serial port; the test reads what arrives on the master side and the line settings of the slave.
class PtyRelay final {
public:
    PtyRelay()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
        // Settings the program must change: 1200 baud, 2 stop bits, no flow control. (The pty driver keeps
        // 8 data bits without parity whatever is asked.)
        termios t{};
        tcgetattr(m_slave, &t);
        cfmakeraw(&t);
        t.c_cflag |= CSTOPB;
        t.c_iflag &= ~(IXON | IXOFF);
        cfsetispeed(&t, B1200);
        cfsetospeed(&t, B1200);
        tcsetattr(m_slave, TCSANOW, &t);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyRelay()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PtyRelay(const PtyRelay&) = delete;
    PtyRelay& operator=(const PtyRelay&) = delete;

    bool isValid() const { return m_master >= 0 && !m_path.isEmpty(); }
    const QString& path() const { return m_path; }

    // What has arrived since the last call, waiting up to `ms` for the first byte.
    QByteArray take(int ms = 300)
    {
        QByteArray got;
        pollfd p{m_master, POLLIN, 0};
        int wait = ms;
        while (::poll(&p, 1, wait) > 0) {
            char buf[256];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<int>(n));
            wait = 30;
        }
        return got;
    }

    // The line settings the slave was left with, as "9600 8N1 xon/xoff".
    QString settings() const
    {
        termios t{};
        if (tcgetattr(m_slave, &t) != 0)
            return {};
        QString s;
        switch (cfgetospeed(&t)) {
        case B9600:
            s = QStringLiteral("9600");
            break;
        case B1200:
            s = QStringLiteral("1200");
            break;
        default:
            s = QStringLiteral("other");
        }
        const tcflag_t size = t.c_cflag & CSIZE;
        s += QLatin1Char(' ') + QString::number(size == CS8 ? 8 : size == CS7 ? 7 : size == CS6 ? 6 : 5);
        s += (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? QStringLiteral("O") : QStringLiteral("E"))
                                  : QStringLiteral("N");
        s += (t.c_cflag & CSTOPB) ? QStringLiteral("2") : QStringLiteral("1");
        if ((t.c_iflag & IXON) && (t.c_iflag & IXOFF))
            s += QStringLiteral(" xon/xoff");
        if (t.c_cflag & CRTSCTS)
            s += QStringLiteral(" rts/cts");
        if (t.c_oflag & OPOST)
            s += QStringLiteral(" opost");
        return s;
    }

    // What one command puts on the line, and the line settings while the port is open. The program
    // restores the device's settings when it closes it, so they are read while it waits to write: the
    // pty's buffer is filled first, the settings are taken once they have held still for 20 ms, then
    // the buffer is drained and the command comes through.
    struct Capture {
        QString settings;
        QByteArray bytes;
    };
    Capture capture(const std::function<void()>& action)
    {
        take(0);
        const QString initial = settings();
        const int flags = fcntl(m_slave, F_GETFL);
        fcntl(m_slave, F_SETFL, flags | O_NONBLOCK);
        qint64 filled = 0;
        const QByteArray block(256, 'x');
        // The kernel moves data on to the master side in the background: full means no room for a while.
        for (int refused = 0; refused < 5;) {
            const ssize_t n = ::write(m_slave, block.constData(), static_cast<size_t>(block.size()));
            if (n > 0) {
                filled += n;
                refused = 0;
            } else {
                ++refused;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        fcntl(m_slave, F_SETFL, flags);
        Capture c;
        std::thread watcher([&] {
            using clock = std::chrono::steady_clock;
            const auto start = clock::now();
            QString last = initial;
            auto since = start;
            while (clock::now() - start < std::chrono::seconds(3)) {
                const QString s = settings();
                if (s != last) {
                    last = s;
                    since = clock::now();
                } else if (s != initial && clock::now() - since > std::chrono::milliseconds(20)) {
                    c.settings = s;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            QByteArray got;
            const auto drainStart = clock::now();
            while (clock::now() - drainStart < std::chrono::seconds(2)) {
                char buf[4096];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0) {
                    got.append(buf, static_cast<int>(n));
                    continue;
                }
                if (got.size() > filled && got.endsWith('\r'))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            c.bytes = got.mid(static_cast<int>(filled));
        });
        action();
        watcher.join();
        c.bytes += take(50);
        return c;
    }

    // How many descriptors of this process, besides the relay's own, have the device open.
    int openedByProgram() const
    {
        int n = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo& f : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (f.fileName() == QString::number(m_slave) || f.fileName() == QString::number(m_master))
                continue;
            if (f.symLinkTarget() == m_path)
                ++n;
        }
        return n;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// A data folder, a level-1 session on it and the entry port on a pseudo-terminal.
struct GateFixture : RegistryFixture {
    PtyRelay relayIn;
    PtyRelay relayOut;

    GateFixture()
    {
        t.ports.devices.insert(QStringLiteral("1"), relayIn.path());
        t.ports.devices.insert(QStringLiteral("2"), relayOut.path());
        t.session.GateInPort = QStringLiteral("1");
        t.session.GateOutPort = QStringLiteral("2");
        t.session.OpenGate = QStringLiteral("1");
        t.session.Sound = QStringLiteral("1");
        t.session.CheckPublic = QStringLiteral("1");
        t.session.CheckDub = QStringLiteral("1");
        t.session.PrintSlipIn = QStringLiteral("1");
        t.session.View1 = QStringLiteral("0");
        t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 15, 30)));
        folder.exec("INSERT INTO customer (house_no, cust_name, cust_land, cust_cre, cust_disc) VALUES "
                    "('99/1', 'สมชาย ใจดี', 50, 'สด', 0), ('99/2', 'สมศรี มีสุข', 50, 'สด', 0)");
        folder.exec("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES "
                    "('R00001', 'กข 1234', '99/1', '2024-03-05'), ('R00002', 'ขค 5678', '99/2', '2024-03-04')");
    }

    QVariant scalar(const QString& sql) { return folder.scalar(sql); }
};

// A device name no process has: each test process its own, since the serial port's lock file is shared.
inline QString missingDevice()
{
    return QStringLiteral("/dev/korvane-no-such-port-%1").arg(QCoreApplication::applicationPid());
}

inline const QByteArray kOpenBytes = QByteArrayLiteral("\x3A\x32\x31\x30\x30\x30\x30\x30\x30\x30\x0D");
inline const QByteArray kCloseBytes = QByteArrayLiteral("\x3A\x32\x30\x30\x30\x30\x30\x30\x30\x30\x0D");
