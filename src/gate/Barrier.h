#pragma once

#include <QByteArray>
#include <QString>

class SerialPorts;

// The barrier relay on a serial port. The program only writes: one 11-byte command raises the arm, the
// other lowers it. The port is opened for one command and closed again, so the device is free between
// commands (two gate screens may share it).
namespace Barrier {

enum class Command { Open, Close };

// ":210000000\r" (open) or ":200000000\r" (close).
QByteArray commandBytes(Command command);

// Which gate a command is for; names the setting in the messages.
enum class Gate { In, Out };

// The caption of the gate's port setting on the settings screen.
QString settingCaption(Gate gate);

// "ไม่ใช้ไม้กั้นอัตโนมัติ": the buttons' message when no automatic barrier is installed.
QString notInUseMessage();

// Sends the command on the port of `portSetting` ("1" .. "8", the device from `ports`): opens the device
// at 9600 8N1 with XON/XOFF, writes every byte, waits until they are written and closes it, also when a
// step fails. False with a Thai message in *error: a setting outside "1" .. "8" (nothing is sent; the
// message names the setting), a device that cannot be opened (missing, busy; the message names the
// device), or a write that did not complete.
bool send(SerialPorts& ports, Gate gate, const QString& portSetting, Command command, QString* error);

} // namespace Barrier
