#include "frontrequest.h"

#include "platform.h"
#include "window.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace progmain {

QString FrontListener::serverName() {
    // One name per data folder: copies working on other folders do not meet.
    const QByteArray folder = platform::dataFolder().toUtf8();
    return QStringLiteral("radio6347-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

FrontListener::FrontListener(QWidget* window)
    : QObject(window), window_(window), server_(new QLocalServer(this)) {
    // This copy holds the instance lock, so a socket left by a crashed copy is stale.
    QLocalServer::removeServer(serverName());
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(serverName());
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            s->disconnectFromServer();
        }
        window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window_->show();
        platform::bringToFront(window_, false);
    });
}

bool FrontListener::knock(int waitMs) {
    QLocalSocket s;
    s.connectToServer(serverName());
    if (!s.waitForConnected(waitMs))
        return false;
    s.write("front\n");
    s.waitForBytesWritten(waitMs);
    s.disconnectFromServer();
    return true;
}

} // namespace progmain
