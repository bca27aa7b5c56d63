#include "gate/Barrier.h"

#include "common/Seams.h"

#include <QLoggingCategory>
#include <QSerialPort>

namespace {

Q_LOGGING_CATEGORY(lcBarrier, "korvane.barrier")

// The time a write of 11 bytes at 9600 baud may take, with room for a slow USB adapter.
constexpr int kWriteTimeoutMs = 100;

bool validDigit(const QString& s)
{
    return s.size() == 1 && s.at(0) >= QLatin1Char('1') && s.at(0) <= QLatin1Char('8');
}

QString openFailure(const QString& device, QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("ไม่พบพอร์ตไม้กั้น %1 ...").arg(device);
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return QStringLiteral("พอร์ตไม้กั้น %1 ถูกใช้งานอยู่ หรือไม่มีสิทธิ์ใช้งาน ...").arg(device);
    default:
        return QStringLiteral("ไม่สามารถเปิดพอร์ตไม้กั้น %1 ได้ ...").arg(device);
    }
}

} // namespace

namespace Barrier {

QByteArray commandBytes(Command command)
{
    return command == Command::Open ? QByteArrayLiteral(":210000000\r") : QByteArrayLiteral(":200000000\r");
}

QString settingCaption(Gate gate)
{
    return gate == Gate::In ? QStringLiteral("ไม้เปิด เข้า (1 -  8)") : QStringLiteral("ไม้เปิด ออก (1 -  8)");
}

QString notInUseMessage()
{
    return QStringLiteral("ไม่ใช้ไม้กั้นอัตโนมัติ");
}

bool send(SerialPorts& ports, Gate gate, const QString& portSetting, Command command, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!validDigit(portSetting))
        return fail(
            QStringLiteral("ค่าตั้ง \"%1\" ไม่ถูกต้อง (\"%2\") กรุณาตั้งเป็น 1 ถึง 8 ...").arg(settingCaption(gate), portSetting));
    const QString device = ports.deviceFor(portSetting);
    if (device.isEmpty())
        return fail(QStringLiteral("ไม่พบพอร์ตไม้กั้นหมายเลข %1 ...").arg(portSetting));

    QSerialPort port;
    port.setPortName(device);
    port.setReadBufferSize(4096);
    if (!port.open(QIODevice::WriteOnly)) {
        qCWarning(lcBarrier).noquote() << "open" << device << "failed:" << port.errorString();
        return fail(openFailure(device, port.error()));
    }
    // The destructor would close the port too; closing here keeps the device free on every path.
    const bool set = port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8) &&
                     port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
                     port.setFlowControl(QSerialPort::SoftwareControl);
    if (!set) {
        qCWarning(lcBarrier).noquote() << "settings on" << device << "failed:" << port.errorString();
        port.close();
        return fail(QStringLiteral("ไม่สามารถตั้งค่าพอร์ตไม้กั้น %1 ได้ ...").arg(device));
    }
    const QByteArray bytes = commandBytes(command);
    bool written = port.write(bytes) == bytes.size();
    while (written && port.bytesToWrite() > 0)
        written = port.waitForBytesWritten(kWriteTimeoutMs);
    if (!written)
        qCWarning(lcBarrier).noquote() << "write to" << device << "failed:" << port.errorString();
    port.close();
    if (!written)
        return fail(QStringLiteral("ส่งคำสั่งไปยังไม้กั้นที่พอร์ต %1 ไม่สำเร็จ ...").arg(device));
    return true;
}

} // namespace Barrier
