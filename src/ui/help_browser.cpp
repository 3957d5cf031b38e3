#include "ui/help_browser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace skyfollow {

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("HelpPage"));
  setAccessibleName(QStringLiteral("Help page"));
  setAccessibleDescription(QStringLiteral("The manual page shown"));
  // Links into the manual stay here; addresses of the web go to the desktop's browser.
  setOpenLinks(true);
  setOpenExternalLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  if (engine_ && name.scheme() == QLatin1String("qthelp")) {
    const QByteArray data = engine_->fileData(name);
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
      return QString::fromUtf8(data);
    return data;
  }
  return QTextBrowser::loadResource(type, name);
}

}  // namespace skyfollow
