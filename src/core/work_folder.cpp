#include "core/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "core/work_files.h"

namespace skyfollow {
namespace {

Q_LOGGING_CATEGORY(lcWorkFolder, "skyfollow.workfolder", QtInfoMsg)

const QString kStationTable = QStringLiteral("DADORIDOR.ini");
const QString kManual = QStringLiteral("LUNAX SkyFollow.qhc");
const QString kManualDocument = QStringLiteral("LUNAX SkyFollow.qch");

bool isManual(const QString& name) { return name == kManual || name == kManualDocument; }

}  // namespace

QStringList programFileNames() {
  return {QStringLiteral("SkyFollow.dat"), kStationTable, QStringLiteral("SerialPort.ini"),
          QStringLiteral("SkyFollowS.ini")};
}

bool isSystemPath(const QString& path) {
  const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
  return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/"));
}

QString chooseWorkFolder(const StartFolder& start, const QString& userDataFolder) {
  if (!start.path.isEmpty() && start.holdsProgramFiles && start.writable && !isSystemPath(start.path))
    return start.path;
  return userDataFolder;
}

StartFolder inspectStartFolder(const QString& path) {
  StartFolder start;
  start.path = path;
  const QFileInfo info(path);
  start.writable = info.isDir() && info.isWritable();
  for (const QString& name : programFileNames())
    if (QFileInfo(workFilePath(path, name)).isFile()) start.holdsProgramFiles = true;
  return start;
}

QStringList shippedDataFolders(const QString& programDir) {
  QStringList folders;
  const auto add = [&folders](const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (!folder.isEmpty() && !folders.contains(clean)) folders << clean;
  };
  if (!programDir.isEmpty()) {
    add(programDir);
    add(programDir + QStringLiteral("/../share/skyfollow"));
  }
  add(QStringLiteral("/usr/share/skyfollow"));
  return folders;
}

QStringList shippedFileNames() {
  QStringList names{kStationTable};
  for (const char* d : {"U", "D", "R", "L"})
    for (const char* s : {"On", "Off"}) names << QStringLiteral("Arrow1%1%2.bmp").arg(QLatin1String(d), QLatin1String(s));
  names << kManual << kManualDocument;
  return names;
}

QStringList fillWorkFolder(const QString& workFolder, const QStringList& dataFolders, QString* error) {
  QStringList copied;
  if (isSystemPath(workFolder) || !QDir().mkpath(workFolder)) {
    if (error) *error = QStringLiteral("cannot make the working folder %1").arg(workFolder);
    return copied;
  }
  for (const QString& name : shippedFileNames()) {
    const QString target = workFilePath(workFolder, name);
    const QFileInfo have(target);
    for (const QString& folder : dataFolders) {
      const QFileInfo shipped(QDir(folder).filePath(name));
      if (!shipped.isFile() || shipped.absoluteFilePath() == have.absoluteFilePath()) continue;
      // A newer manual replaces the old one (a package update); the other
      // files belong to the user once they are there.
      const bool refresh = isManual(name) && have.exists() && shipped.lastModified() > have.lastModified();
      if (have.exists() && !refresh) break;
      if (refresh) QFile::remove(target);
      if (QFile::copy(shipped.absoluteFilePath(), target)) {
        // Copies of files installed read-only must stay writable for the user.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        copied << name;
      }
      break;
    }
  }
  return copied;
}

QString enterWorkFolder(const QString& requested, const QString& userDataFolder, const QString& programDir,
                        QString* error) {
  const QString start = QDir::currentPath();
  QString folder = requested.isEmpty() ? chooseWorkFolder(inspectStartFolder(start), userDataFolder)
                                       : QDir(start).absoluteFilePath(requested);
  if (folder != start) {
    QString why;
    QStringList copied;
    if (requested.isEmpty()) {
      copied = fillWorkFolder(folder, shippedDataFolders(programDir), &why);
    } else if (!QDir().mkpath(folder)) {
      why = QStringLiteral("cannot make the working folder %1").arg(folder);
    }
    if (why.isEmpty() && !QDir::setCurrent(folder)) why = QStringLiteral("cannot enter the working folder %1").arg(folder);
    if (!why.isEmpty()) {
      qCWarning(lcWorkFolder).noquote() << why << "- working in" << start;
      if (error) *error = why;
      return start;
    }
    if (!copied.isEmpty()) qCInfo(lcWorkFolder).noquote() << "copied into the working folder:" << copied.join(QStringLiteral(", "));
  }
  qCInfo(lcWorkFolder).noquote() << "working folder:" << QDir::toNativeSeparators(QDir::currentPath());
  return QDir::currentPath();
}

}  // namespace skyfollow
