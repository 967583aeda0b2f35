// Login work: a wrong password of an existing user and any password of an unknown user, each
// against a good login in the same run. The two refusals should cost the same (ratio near 1).
// Usage: bench_login [attempts]   (default 15)

#include "platform/appserver/AppServer.h"
#include "platform/rtl/Exceptions.h"
#include "schema/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Figure
{
    double min = 0;
    double median = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int attempts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir dir;
    schema::DemoOptions options;
    options.passwordFile = dir.filePath(u"demo.password"_s);
    options.employeesPerScenario = 2;
    const schema::DemoResult demo = schema::GenerateDemo(dir.filePath(u"demo.db"_s), options);
    if (!demo.ok) {
        std::fprintf(stderr, "bench_login: %s\n", qPrintable(demo.error));
        return 1;
    }
    QFile file(demo.passwordFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QString password = QString::fromUtf8(file.readLine()).trimmed();

    // Failed logins lock a user code from the fifth one on: cleared before every attempt.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_login"_s);
    db.setDatabaseName(demo.databasePath);
    if (!db.open())
        return 1;

    auto time = [&](const QString &user, const QString &pass) {
        std::vector<double> ms;
        for (int i = 0; i < attempts; ++i) {
            QSqlQuery(db).exec(u"DELETE FROM GN_INTEN"_s);
            QElapsedTimer t;
            t.start();
            try {
                appserver::OpenServer(demo.databasePath, QString(), user, pass);
            } catch (const rtl::Exception &) {
            }
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return Figure{ms.front(), ms[ms.size() / 2]};
    };
    const Figure good = time(demo.userCode, password);
    const Figure wrong = time(demo.userCode, password + u"x"_s);
    const Figure unknown = time(u"NADIE"_s, password);

    std::printf("good login          %8.1f ms min %8.1f ms median\n", good.min, good.median);
    std::printf("wrong password      %8.1f ms min %8.1f ms median\n", wrong.min, wrong.median);
    std::printf("unknown user        %8.1f ms min %8.1f ms median\n", unknown.min, unknown.median);
    std::printf("ratio wrong/good: %.2f\n", wrong.median / good.median);
    std::printf("ratio unknown/good: %.2f\n", unknown.median / good.median);
    return 0;
}
