// Several processes drawing from one record counter at once never draw a number twice.

#include "GnLibreDbFixture.h"

#include <QProcess>

#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST_F(GnLibreDbFixture, EightProcessesDrawingAtOnceNeverShareANumber)
{
    CreateCountedTable();
    // The column starts at 7, so 8 processes with 25 draws each must give exactly the numbers 8 to
    // 207.
    demo->Exec(u"INSERT INTO NM_PRUEB VALUES (1, 7)"_s);
    constexpr int kProcesses = 8;
    constexpr int kDraws = 25;
    std::vector<std::unique_ptr<QProcess>> drawers;
    for (int p = 0; p < kProcesses; ++p) {
        auto drawer = std::make_unique<QProcess>();
        drawer->start(QStringLiteral(NV_COUNTER_DRAWER),
                      {u"1"_s, u"NM_PRUEB"_s, u"RMT_PRUE"_s, QString::number(kDraws)});
        ASSERT_TRUE(drawer->waitForStarted(10000));
        drawers.push_back(std::move(drawer));
    }
    // Every one connected before any draws.
    for (auto &drawer : drawers) {
        // The helper prints its word only after its connection is open, so this wait ends when
        // that process is ready to draw.
        ASSERT_TRUE(drawer->waitForReadyRead(20000)) << drawer->readAllStandardError().toStdString();
        ASSERT_EQ(drawer->readLine().trimmed(), "listo") << drawer->readAllStandardError().toStdString();
    }
    for (auto &drawer : drawers)
        drawer->write("\n");
    // A multiset keeps repeated numbers: its size proves that all 200 draws arrived, and the
    // comparison with a plain set proves that they differ.
    std::multiset<int> drawn;
    for (auto &drawer : drawers) {
        drawer->closeWriteChannel();
        ASSERT_TRUE(drawer->waitForFinished(60000));
        EXPECT_EQ(drawer->exitCode(), 0) << drawer->readAllStandardError().toStdString();
        // The output ends with a line break, so the split leaves an empty last piece; converted,
        // it would count as a draw of 0.
        for (const QByteArray &line : drawer->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                drawn.insert(line.trimmed().toInt());
    }
    ASSERT_EQ(drawn.size(), size_t(kProcesses * kDraws));
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());   // none twice
    EXPECT_EQ(*drawn.begin(), 8);                                                  // above the column's 7
    EXPECT_EQ(*drawn.rbegin(), 7 + kProcesses * kDraws);                           // and none skipped
    // The stored counter ends at the last number drawn, 207.
    EXPECT_EQ(demo->Scalar(u"SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 1"_s), QString::number(7 + kProcesses * kDraws));
}

} // namespace
