/*
 * Gives the desktop side of the window's dialog and link interfaces, along with scripted dialogs
 * for tests. The Qt file dialog filters its listing through a proxy that uses MatchesPatterns, and
 * the proxy's patterns switch whenever the user picks another filter entry. The scripted dialogs
 * hand out queued answers in order and record every request. The URL opener passes addresses to
 * the desktop's handler.
 */
#include "Seams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QUrl>

#include "MainFormRules.h"

namespace tarnix {

namespace {

// Filters by the patterns of the selected filter entry, as the desktop these
// filters come from reads them: without regard to case, "*.*" for every file.
class TPatternProxy : public QSortFilterProxyModel {
public:
    // Until a filter is applied, every file is listed.
    std::string Patterns = "*.*";

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = files->index(row, 0, parent);
        // Folders always pass, so the user can browse into them whatever the patterns.
        return files->isDir(index) ||
               MatchesPatterns(files->fileName(index).toStdString(), Patterns);
    }
};

void ApplyFilter(QFileDialog& dialog, TPatternProxy& proxy, const TFileDialogSpec& wanted) {
    const std::vector<TFilterEntry> entries = SplitFilter(wanted.Filter);
    QStringList texts;
    for (const TFilterEntry& entry : entries)
        texts << QString::fromStdString(entry.Text);
    dialog.setNameFilters(texts);
    proxy.Patterns = entries.front().Patterns;
    // The entries are copied into the lambda because it keeps running as the dialog's
    // filterSelected handler after this function returns.
    const auto select = [&dialog, &proxy, entries](const QString& text) {
        for (const TFilterEntry& entry : entries)
            if (text.toStdString() == entry.Text)
                proxy.Patterns = entry.Patterns;
        // The dialog reads its own patterns from the text; ours replace them.
        if (auto* files = qobject_cast<QFileSystemModel*>(proxy.sourceModel()))
            files->setNameFilters({});
        proxy.invalidate();
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, select);
    // Runs once for the first entry so the listing starts filtered before the user picks anything.
    select(texts.front());
}

} // namespace

std::optional<std::string> TQtFileDialogs::Choose(QWidget* parent, const TFileDialogSpec& wanted,
                                                  const std::string& lastName) {
    QFileDialog dialog(parent, wanted.Title);
    // The toolkit's own dialog, so that the filters match as they read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName(wanted.Name);
    auto* proxy = new TPatternProxy;
    dialog.setProxyModel(proxy);
    dialog.setAcceptMode(wanted.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(wanted.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Save dialogs do not ask before overwriting an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, wanted.Save);
    dialog.setDefaultSuffix(wanted.DefaultSuffix);
    ApplyFilter(dialog, *proxy, wanted);
    if (!lastName.empty())
        dialog.selectFile(QString::fromStdString(lastName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> TScriptedFileDialogs::Choose(QWidget*, const TFileDialogSpec& wanted,
                                                        const std::string& lastName) {
    // Every call is recorded, including those answered with a cancel.
    asked_.push_back({wanted.Name, lastName});
    // An empty queue answers as a cancel.
    if (next_.empty())
        return std::nullopt;
    std::optional<std::string> name = next_.front();
    next_.pop_front();
    return name;
}

void TDesktopUrlOpener::Open(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace tarnix
