// nv_counter_drawer COMPANY TABLE COLUMN COUNT: draws COUNT numbers of one record counter
// with the library connection that the configuration file (NORVIA_TEXTOS_INI) names, and
// prints each on a line. It connects first, says "listo" and waits for a line on its input,
// so that a test can let several processes draw at the same moment.

#include "support/UGnLibre.h"

#include "platform/rtl/Exceptions.h"
#include "platform/suite/Database.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        err << "uso: nv_counter_drawer EMPRESA TABLA COLUMNA CANTIDAD\n";
        return 2;
    }
    try {
        support::TDtmGnLibre dtm;
        dtm.DBGnLibre->Open();
        out << "listo\n";
        out.flush();
        char line[8];
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        const rtl::Variant key =
            rtl::Variant::Array({rtl::Variant(args[1].toInt()), rtl::Variant(args[2]), rtl::Variant(args[3])});
        for (int i = 0, n = args[4].toInt(); i < n; ++i)
            out << dtm.GenerarRMT(key) << '\n';
    } catch (const rtl::Exception &e) {
        err << e.Message() << '\n';
        return 1;
    }
    return 0;
}
