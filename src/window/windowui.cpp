// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowui.h"

#include "run/texts.h"
#include "util/apptitle.h"
#include "util/texts.h"
#include "window/folderpicker.h"
#include "window/passwordbox.h"
#include "window/texts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QUrl>

namespace tess::window {

namespace {

// Window managers cut a title that is wider than its box, and a short
// message makes a narrow box: the box is kept wide enough for its title and
// the title bar's buttons.
void keepTitleWhole(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // The width is the bold title's advance plus six line heights of room for the title bar's
    // buttons. For example, a 300-pixel title with 15-pixel lines asks for 390 pixels.
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    // The spacer goes in a new row spanning every column below the existing rows, with a height of
    // 0, so only the box's minimum width changes. A box whose layout is not a grid is left
    // unchanged.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// The text of a message box. A web address in it is one link that opens in
// the browser; word joiners after its slashes and hyphens keep it from being
// broken over two lines.
void setMessageText(QMessageBox& box, const QString& text) {
    // The match must end on a character that is neither whitespace nor trailing punctuation, so a
    // full stop or closing parenthesis after an address stays outside the link.
    static const QRegularExpression address(QStringLiteral("https?://[^\\s]*[^\\s.,;:!?)]"));
    const QString shown = tess::texts::WithLineBreaks(text);
    // Without an address the text stays plain, so characters such as '<' are shown literally.
    if (!shown.contains(address)) {
        box.setTextFormat(Qt::PlainText);
        box.setText(shown);
        return;
    }
    // Text outside links is escaped, and its newlines become <br> because rich text would fold
    // them into spaces.
    const auto plain = [](const QString& part) {
        return part.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    };
    QString html;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : address.globalMatch(shown)) {
        const QString url = match.captured();
        QString unbroken = url.toHtmlEscaped();
        // The href keeps the address exactly as matched. Only the shown text gets U+2060 word
        // joiners after each slash and hyphen.
        unbroken.replace(u'/', QStringLiteral("/&#x2060;"))
            .replace(u'-', QStringLiteral("-&#x2060;"));
        html += plain(shown.mid(done, match.capturedStart() - done)) +
                QStringLiteral("<a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") +
                unbroken + QStringLiteral("</a>");
        done = match.capturedEnd();
    }
    html += plain(shown.mid(done));
    box.setTextFormat(Qt::RichText);
    box.setText(html);
    // Rich text alone does not make the link usable; these flags let it be reached by mouse and
    // keyboard.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
}

// A message box with the application title or `title`, kept as wide as its
// title.
int runMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    // The text is left empty here and set afterwards, so setMessageText can choose between plain
    // and rich format.
    QMessageBox box(icon, title, QString(), buttons, owner);
    setMessageText(box, text);
    keepTitleWhole(box);
    // NoButton leaves the default button to QMessageBox's own choice.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void WindowUi::attach(QWidget* window, ProgressBar* bar, std::function<void(bool)> setBusy,
                      std::function<bool()> isBusy) {
    // The window is held in a QPointer, so it reads as null once the widget is destroyed, and
    // later dialogs then have no owner.
    m_window = window;
    m_bar = bar;
    m_setBusy = std::move(setBusy);
    m_isBusy = std::move(isBusy);
}

void WindowUi::showMessage(const QString& text) {
    runMessageBox(m_window, QMessageBox::NoIcon, util::AppTitle(), text, QMessageBox::Ok);
}

bool WindowUi::askYesNo(const QString& text) {
    // Yes is the default, so Enter answers yes. No, Escape or closing the box all give false.
    return runMessageBox(m_window, QMessageBox::NoIcon, util::AppTitle(), text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString WindowUi::inputBox(const QString& prompt, const QString& title,
                           const QString& defaultText) {
    QInputDialog dialog(m_window);
    dialog.setWindowTitle(title.isEmpty() ? util::AppTitle() : title);
    dialog.setLabelText(tess::texts::WithLineBreaks(prompt));
    dialog.setTextValue(defaultText);
    // A password typed here is not shown on the screen.
    if (title == run::texts::PasswordTitle)
        dialog.setTextEchoMode(QLineEdit::Password);
    // Cancel and closing both give an empty string, which callers cannot tell apart from accepting
    // an empty entry.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString WindowUi::passwordBox(const QString& prompt, const QString& title, bool& forRest) {
    return AskPassword(m_window, prompt, title, &forRest);
}

void WindowUi::showClosingMessage(const ClosingMessage& message) {
    QMessageBox box(QMessageBox::NoIcon, util::AppTitle(), QString(), QMessageBox::Ok, m_window);
    setMessageText(box, message.text);
    keepTitleWhole(box);
    // Details are added only when they differ from the text, that is, when the text had to cut its
    // lists.
    if (message.details != message.text)
        box.setDetailedText(tess::texts::WithLineBreaks(message.details));
    QPushButton* open = nullptr;
    if (!message.folder.isEmpty())
        open = box.addButton(texts::OpenFolderCaption, QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // The Open Folder button also closes the box, so the folder is opened after exec returns. If
    // no handler opens it, a further message names the folder.
    if (open && box.clickedButton() == open && !openFolder(message.folder))
        showMessage(texts::NoFileManager(message.folder));
}

void WindowUi::showErrorReport(const QString& text) {
    runMessageBox(m_window, QMessageBox::Warning, tess::texts::ErrorReportTitle, text,
                  QMessageBox::Ok);
}

QString WindowUi::browseForFolder(const QString& prompt, const QString& startFolder) {
    return BrowseForFolder(m_window, prompt, startFolder);
}

QStringList WindowUi::chooseFiles(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileNames(m_window, title, QString(), filter);
}

bool WindowUi::openFolder(const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void WindowUi::setBusy(bool busy) {
    // Before attach, setBusy does nothing and isBusy reports false.
    if (m_setBusy)
        m_setBusy(busy);
}

bool WindowUi::isBusy() const {
    return m_isBusy && m_isBusy();
}

void WindowUi::yield() {
    // Running pending events keeps the window responsive during long work, but it can re-enter the
    // window's own handlers.
    QCoreApplication::processEvents();
}

} // namespace tess::window
