#include "worddiffhtml.h"

namespace orva {

QString lineBreaksMarked(QString text)
{
    text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    return text;
}

QString wordDiffHtml(const QList<WordDiffPiece> &pieces, bool selected)
{
    QString html;
    for (const WordDiffPiece &piece : pieces) {
        const QString text = lineBreaksMarked(piece.text).toHtmlEscaped();
        switch (piece.kind) {
        case WordDiffPiece::Kind::Same:
            html += text;
            break;
        case WordDiffPiece::Kind::Removed:
            html += selected ? QStringLiteral("<s>%1</s>").arg(text)
                             : QStringLiteral("<s style=\"color:#c0392b\">%1</s>").arg(text);
            break;
        case WordDiffPiece::Kind::Added:
            html += selected ? QStringLiteral("<u>%1</u>").arg(text)
                             : QStringLiteral("<u style=\"color:#1e8449\">%1</u>").arg(text);
            break;
        }
    }
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(html);
}

} // namespace orva
