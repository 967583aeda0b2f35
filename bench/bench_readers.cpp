// The parameter-string parser and the ini reader on large inputs, each against a plain linear
// pass over the same text in the same run (QString::split, and reading the file's lines).
// Usage: bench_readers [characters] [sections]   (defaults 1000000 and 50000)
// Both must grow linearly: the ratio stays about the same from one size to the next.

#include "platform/rtl/IniFile.h"
#include "platform/suite/Ugnproce.h"
#include "scenario_copy/CNmTavex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Figure
{
    double min = 0;
    double median = 0;
};

// Milliseconds of five runs.
Figure Time(const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// Words, runs of blanks, quoted groups and conditions, `size` characters in all.
QString ParameterText(int size)
{
    const QString fragments[] = {u"uno "_s, u"dos   "_s, u"\"tres cuatro\" "_s, u"\"AND A = 1\" "_s, u"cinco\t6 "_s};
    QString s;
    s.reserve(size + 16);
    for (int i = 0; s.size() < size; ++i)
        s += fragments[i % 5];
    s.truncate(size);
    return s;
}

QByteArray IniText(int sections)
{
    QByteArray s;
    for (int i = 0; i < sections; ++i)
        s += "[Seccion" + QByteArray::number(i) + "]\r\nClave=" + QByteArray::number(i) + "\r\nOtra = texto\r\n";
    return s;
}

void Report(const char *what, const Figure &figure, const Figure &anchor)
{
    std::printf("%-42s %9.1f ms min %9.1f ms median (anchor %7.1f / %7.1f ms)\n", what, figure.min, figure.median,
                anchor.min, anchor.median);
    std::printf("ratio %s: %.2f\n", what, figure.median / anchor.median);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int characters = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int sections = argc > 2 ? std::atoi(argv[2]) : 50000;

    for (const int size : {characters / 4, characters}) {
        const QString text = ParameterText(size);
        qsizetype items = 0;
        const Figure parser = Time([&] {
            QString s = text;
            tavex::SepararParametros(s);
            items = suite::gSlParams->Count();
        });
        const Figure split = Time([&] { items += text.split(u' ', Qt::SkipEmptyParts).size(); });
        const QByteArray what = "SepararParametros " + QByteArray::number(size) + " chars";
        Report(what.constData(), parser, split);
        if (items == 0)
            return 1;
    }

    QTemporaryDir dir;
    for (const int count : {sections / 4, sections}) {
        const QString path = dir.filePath(u"textos%1.ini"_s.arg(count));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(IniText(count)) < 0)
            return 1;
        f.close();
        const QString last = u"Seccion%1"_s.arg(count - 1);
        QString value;
        const Figure reader = Time([&] { value = rtl::TIniFile(path).ReadString(last, u"Clave"_s, QString()); });
        const Figure lines = Time([&] {
            QFile in(path);
            if (in.open(QIODevice::ReadOnly))
                value += QString::number(QString::fromUtf8(in.readAll()).split(u'\n').size());
        });
        const QByteArray what = "TIniFile " + QByteArray::number(count) + " sections";
        Report(what.constData(), reader, lines);
        if (value.isEmpty())
            return 1;
    }
    return 0;
}
