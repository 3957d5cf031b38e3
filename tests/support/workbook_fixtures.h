#pragma once
// Workbooks made at test time by independent writers (python3-openpyxl for
// .xlsx, python3-xlwt for .xls) through tests/stations/workbooks/make_workbooks.py,
// and a saved workbook read back by openpyxl as JSON.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace skyfollow::test {

// Debian's interpreter, where python3-openpyxl and python3-xlwt are installed.
inline QString debianPython() {
  return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                           : QStringLiteral("python3");
}

inline QString workbookScript() {
  return QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/stations/workbooks/make_workbooks.py");
}

// Runs the script; the standard output, or an empty array with `error` set.
inline QByteArray runWorkbookScript(const QStringList& args, QString* error) {
  QProcess p;
  p.start(debianPython(), QStringList{workbookScript()} + args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (error) *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
    p.kill();
    return {};
  }
  return p.readAllStandardOutput();
}

class WorkbookFixtures {
 public:
  WorkbookFixtures() { m_made = m_dir.isValid() && (runWorkbookScript({m_dir.path()}, &m_error), m_error.isEmpty()); }
  bool made() const { return m_made; }
  QString error() const { return m_error; }
  QString path(const QString& name) const { return m_dir.filePath(name); }

 private:
  QTemporaryDir m_dir;
  QString m_error;
  bool m_made = false;
};

// The first sheet of a workbook as openpyxl reads it (see make_workbooks.py --dump).
inline QJsonObject dumpWorkbook(const QString& path, QString* error) {
  const QByteArray json = runWorkbookScript({QStringLiteral("--dump"), path}, error);
  return QJsonDocument::fromJson(json).object();
}

}  // namespace skyfollow::test
