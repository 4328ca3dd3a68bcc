/*
 * Lays a label over a centred line edit while the edit is focused and empty. Text changes and a
 * handful of watched events all lead to update(), which decides afresh from the edit's current
 * state whether the label shows, then copies the edit's text area, font, colour and placeholder to
 * it.
 */
#include "kit/CentredPlaceholder.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

CentredPlaceholder::CentredPlaceholder(QLineEdit* field)
    : QObject(field)
    , m_field(field)
    , m_label(new QLabel(field))
{
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAutoFillBackground(false);
    m_label->hide();
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &CentredPlaceholder::update);
    // The edit may already be focused and empty when the helper is attached, so its state is
    // applied at once.
    update();
}

CentredPlaceholder* CentredPlaceholder::keep(QLineEdit* field)
{
    // A null edit gives null back, as there would be nothing to own the helper.
    return field ? new CentredPlaceholder(field) : nullptr;
}

bool CentredPlaceholder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::Show:
            update();
            break;
        default:
            break;
        }
    }
    // Returning false passes the event on to the edit; true would keep focus, resize and the other
    // events from it.
    return false;
}

void CentredPlaceholder::update()
{
    QLineEdit* field = m_field;
    if (!field)
        return;
    // All four conditions are needed. Without focus, or with another alignment, the toolkit draws
    // the placeholder itself and the label would double it.
    const bool show = field->text().isEmpty() && !field->placeholderText().isEmpty() && field->hasFocus()
        && (field->alignment() & Qt::AlignHCenter);
    m_label->setVisible(show);
    if (!show)
        return;
    // Where the edit draws its text.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    // A frameless edit gets a line width of 0, so the style takes no frame off the text area.
    option.lineWidth
        = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    // After the style's own insets and the text margins, 2 more pixels go from each side: a width
    // of 200 becomes 196.
    const QRect area = field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                           .marginsRemoved(margins)
                           .adjusted(2, 0, -2, 0);
    m_label->setGeometry(area);
    m_label->setFont(field->font());
    m_label->setAlignment(Qt::AlignCenter);
    // A style sheet on the edit would override a palette: the colour goes
    // in the label's own sheet.
    const QColor colour = field->palette().color(QPalette::PlaceholderText);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: rgba(%1, %2, %3, %4); }")
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue())
                               .arg(colour.alpha()));
    m_label->setText(field->placeholderText());
    m_label->raise();
}
