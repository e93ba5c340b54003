// Which server, and the settings the mirror refuses or gives up on, without any server running.
#include "MirrorRig.h"
#include "mirror/MirrorTexts.h"
#include "mirror/ServerSettings.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zr::mirror::test {
namespace {

void writeSettings(const QString& dir, const QByteArray& line) {
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(QString::fromLatin1(kSettingsFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[server]\n" + line + "\n");
}

struct Where {
    const char* name;
    const char* variable;
    const char* dataDirLine;
    const char* userLine;
    // The connection expected, and where from: 'v' the variable, 'd' the data directory's
    // file, 'u' the user's, 0 none.
    const char* connection;
    char origin;
};

TEST(ServerSettings, TheVariableWinsThenTheDataDirectoryThenTheUsersFile) {
    const Where cases[] = {
        {"none", nullptr, nullptr, nullptr, nullptr, 0},
        {"data directory", nullptr, "connection=\"host=a dbname=lab\"", nullptr,
         "host=a dbname=lab", 'd'},
        {"user's", nullptr, nullptr, "connection=\"host=b\"", "host=b", 'u'},
        {"both files", nullptr, "connection=\"host=a\"", "connection=\"host=b\"", "host=a", 'd'},
        {"variable", "host=v", "connection=\"host=a\"", nullptr, "host=v", 'v'},
        {"unquoted hosts", nullptr, "connection=host=a,b port=5432", nullptr, "host=a,b port=5432",
         'd'},
        {"empty falls through", nullptr, "connection=", "connection=\"host=b\"", "host=b", 'u'},
    };
    const QString userDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/zr6040usb");
    for (const Where& where : cases) {
        QTemporaryDir dataDir;
        QDir(userDir).removeRecursively();
        qunsetenv(kServerVariable);
        if (where.variable) {
            qputenv(kServerVariable, where.variable);
        }
        if (where.dataDirLine) {
            writeSettings(dataDir.path(), where.dataDirLine);
        }
        if (where.userLine) {
            writeSettings(userDir, where.userLine);
        }
        const std::optional<ServerSetting> server = configuredServer(dataDir.path());
        qunsetenv(kServerVariable);
        QDir(userDir).removeRecursively();
        if (!where.connection) {
            EXPECT_FALSE(server) << where.name;
            continue;
        }
        ASSERT_TRUE(server) << where.name;
        EXPECT_EQ(server->connection, QString::fromLatin1(where.connection)) << where.name;
        const QString fileName = QString::fromLatin1(kSettingsFileName);
        const QString origin = where.origin == 'v'   ? QString::fromLatin1(kServerVariable)
                               : where.origin == 'd' ? QDir(dataDir.path()).filePath(fileName)
                                                     : QDir(userDir).filePath(fileName);
        EXPECT_EQ(server->origin, origin) << where.name;
    }
}

// Settings the mirror cannot use: told once, never tried again, no secret shown.
TEST(MirrorSettings, UnusableSettingsAreRefusedOnce) {
    const struct {
        const char* connection;
        QString reason;
    } cases[] = {
        {"host=lab password=secret", QString::fromUtf8(kPasswordInSettingsReason)},
        {"postgresql://station:secret@lab/journal", QString::fromUtf8(kPasswordInSettingsReason)},
        // libpq's own words follow, in the user's language.
        {"host=lab dbname",
         QString::fromUtf8(kSettingsReason).arg(QStringLiteral("test"), QString())},
    };
    for (const auto& c : cases) {
        Pc pc;
        pc.write(2);
        pc.startMirror(QString::fromLatin1(c.connection));
        WAIT_UNTIL_EQ(pc.state(), MirrorStatus::State::Refused, 5000);
        WAIT_PAST_POSTED_EVENTS();
        EXPECT_TRUE(pc.mirror->status().reason.startsWith(c.reason))
            << pc.mirror->status().reason.toStdString();
        EXPECT_EQ(pc.mirror->status().waitingRows, 2);
        ASSERT_EQ(pc.errors().size(), 1) << c.connection;
        EXPECT_FALSE(pc.errors().constFirst().contains(QLatin1String("secret")));
        EXPECT_FALSE(statusLine(pc.mirror->status()).contains(QLatin1String("secret")));
        EXPECT_EQ(pc.link->opens, 1);
    }
}

// A server that takes the connection and never answers: the mirror gives up on it after its
// time and tries again later, never waiting for it.
TEST(MirrorSettings, AServerThatNeverAnswersTimesOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Pc pc;
    MirrorOptions options = quickOptions();
    options.operationTimeoutMs = 300;
    pc.startMirror(QStringLiteral("host=127.0.0.1 port=%1 dbname=lab sslmode=disable")
                       .arg(ntohs(address.sin_port)),
                   options);
    WAIT_UNTIL_EQ(pc.state(), MirrorStatus::State::Unreachable, 10000);
    EXPECT_EQ(pc.mirror->status().reason, QString::fromUtf8(kTimeoutReason));
    WAIT_UNTIL(pc.link->opens >= 2, 10000);
    ::close(listener);
}

} // namespace
} // namespace zr::mirror::test
