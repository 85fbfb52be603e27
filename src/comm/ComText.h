#pragma once
// Small text services of the communication layer: strict decimal parsing of received
// numbers, dotted IPv4 addresses without any name look-up, and the escaping of received
// bytes for the logs.

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>

namespace ComText {

// Decimal digits only (no sign, no blanks, at least one digit), at most `limit`.
bool ParseUnsigned(QByteArrayView text, quint32 limit, quint32& value);
// An optional '+' or '-' followed by decimal digits, within the range of int.
bool ParseInteger(QByteArrayView text, int& value);

// A dotted IPv4 address (exactly four decimal parts 0..255). Nothing is ever resolved
// by name.
bool ParseDottedIPv4(const QString& text, QHostAddress& address);
inline bool IsValidIPPort(int port) { return port >= 1 && port <= 65535; }

// Received bytes as a log can show them: printable characters as they are, "\r", "\n",
// "\t", "\\" and "\xNN" for every other control byte.
QString EscapeForLog(QByteArrayView data);

}  // namespace ComText
