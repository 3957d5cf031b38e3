// skyfollow-plan: the mutual Moon windows of a home and a DX station over a
// span, as CSV or JSON, for scheduling from scripts (planner/plan_cli.h).

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>

#include "planner/plan_cli.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return skyfollow::planner::runPlanCommand(app.arguments().mid(1),
                                            QDateTime::currentSecsSinceEpoch(), out, err);
}
