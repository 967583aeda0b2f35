#pragma once

class QApplication;

// bench_copy --pg: the copy on PostgreSQL against libpq; prints its figures, returns the exit code.
int RunCopyOnPostgres(QApplication &app, int employees);
