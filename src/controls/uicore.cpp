/*
 * Holds the shared behaviour of the custom controls and their themes. TuiCustomControl keeps a set
 * of draw states (focused, clicked, highlighted) that Qt's focus, mouse and change events feed
 * through the Hook methods. Each hook repaints only if its trigger is in m_redrawTriggers and no
 * BeginUpdate lock is on. A click comes from a left press and release inside the control, from the
 * caption's accelerator key or from its grabbed shortcut, and may close the dialog with the modal
 * result. TuiStyle picks the owner's theme, preferring the style manager's when asked to, and
 * TuiStyleManager keeps the list of controls it repaints on a theme change.
 */
#include "controls/uicore.h"

#include "controls/uicoreutils.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>

// --- TuiCustomControl ----------------------------------------------------------

TuiCustomControl::TuiCustomControl(QWidget* parent)
    : QWidget(parent)
{
    // The controls paint every pixel themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every control hears each focus change of the whole application; focusMoved drops the ones
    // that do not touch its window.
    connect(qApp, &QApplication::focusChanged, this, &TuiCustomControl::focusMoved);
}

TuiCustomControl::~TuiCustomControl()
{
    // The focus moves while QWidget's destructor runs; this part of the object
    // is gone by then.
    disconnect(qApp, nullptr, this, nullptr);
}

// A null form is ignored; otherwise every custom control under it refreshes its focus state.
void TuiCustomControl::NotifyFocusChanged(QWidget* form)
{
    if (!form)
        return;
    const QList<TuiCustomControl*> controls = form->findChildren<TuiCustomControl*>();
    for (TuiCustomControl* control : controls)
        control->HookFocusChanged();
}

void TuiCustomControl::SetCaption(const QString& caption)
{
    // An unchanged caption does nothing. A new one may carry another accelerator, so the shortcut
    // is grabbed anew and the size hint is recomputed.
    if (caption == m_caption)
        return;
    m_caption = caption;
    updateShortcut();
    updateGeometry();
    HookTextChanged();
}

bool TuiCustomControl::Enabled() const
{
    // WA_ForceDisabled is set only by the control's own setEnabled(false), so this stays true
    // inside a disabled parent.
    return !testAttribute(Qt::WA_ForceDisabled);
}

QColor TuiCustomControl::Color() const
{
    return palette().color(QPalette::Window);
}

void TuiCustomControl::SetColor(const QColor& color)
{
    // Marks the colour as the control's own, which SetParentColor reads.
    m_ownColor = true;
    // Only the window role is set, so the rest still follows the parent and
    // child controls inherit this colour as their parent's.
    QPalette own;
    own.setColor(QPalette::Window, color);
    setPalette(own);
}

void TuiCustomControl::SetParentColor(bool parentColor)
{
    // m_ownColor false already means the parent's colour, so an unchanged setting returns. Going
    // back resets the palette so that it inherits; leaving it fixes the colour now shown as the
    // control's own.
    if (parentColor == !m_ownColor)
        return;
    if (parentColor) {
        m_ownColor = false;
        setPalette(QPalette());
    } else {
        SetColor(Color());
    }
}

QColor TuiCustomControl::ParentBackground() const
{
    const QWidget* parent = parentWidget();
    // Gives the parent's colour in its background role; a control without a parent uses its own
    // window colour.
    return parent ? parent->palette().color(parent->backgroundRole()) : palette().color(QPalette::Window);
}

QColor TuiCustomControl::FontColor() const
{
    // The default invalid colour means the palette's text colour, and setting QColor() goes back
    // to it.
    return m_fontColor.isValid() ? m_fontColor : palette().color(QPalette::WindowText);
}

void TuiCustomControl::SetFontColor(const QColor& color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    InternalRedraw();
}

bool TuiCustomControl::ParentFont() const
{
    return !testAttribute(Qt::WA_SetFont);
}

void TuiCustomControl::SetParentFont(bool parentFont)
{
    // true resets the font to the inherited one; false pins the current font as the control's own,
    // and leaves a font that is already its own as it is.
    if (parentFont)
        setFont(QFont());
    else if (ParentFont())
        setFont(font());
}

bool TuiCustomControl::TabStop() const
{
    // StrongFocus includes the tab bit and ClickFocus does not, and SetTabStop switches between
    // these two.
    return focusPolicy() & Qt::TabFocus;
}

void TuiCustomControl::SetTabStop(bool tabStop)
{
    // A control with no focus at all stays that way; a tab stop cannot give it one.
    if (focusPolicy() == Qt::NoFocus)
        return;
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TuiCustomControl::CanFocus() const
{
    return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

void TuiCustomControl::BeginUpdate()
{
    // The lock is a flag, not a count: one EndUpdate ends any number of BeginUpdate calls and
    // repaints once.
    m_isLocked = true;
}

void TuiCustomControl::EndUpdate()
{
    m_isLocked = false;
    InternalRedraw();
}

void TuiCustomControl::Click()
{
    // The handler may close the form or delete the control.
    QPointer<TuiCustomControl> self(this);
    emit OnClick(this);
    // Only a control that is still alive and has a modal result set closes its window, and only if
    // that window is a QDialog, through done with that result.
    if (!self || !m_modalResult)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(*m_modalResult);
}

void TuiCustomControl::InternalRedraw()
{
    if (!m_isLocked)
        update();
}

void TuiCustomControl::RedrawOn(TuiRedrawTrigger trigger)
{
    // m_redrawTriggers holds one bit per trigger, at bit number trigger; a hook whose bit is clear
    // changes the state without repainting.
    if (m_redrawTriggers & (1u << trigger))
        InternalRedraw();
}

void TuiCustomControl::HookBorderChanged()
{
    RedrawOn(rtBorderChanged);
}

void TuiCustomControl::HookEnabledChanged()
{
    RedrawOn(rtEnabledChanged);
}

void TuiCustomControl::HookFocusChanged()
{
    if (hasFocus()) {
        AddDrawState(dsFocused);
    } else {
        RemoveDrawState(dsFocused);
        // A press loses its meaning with the focus (a dialog popped up, say).
        RemoveDrawState(dsClicked);
    }
    // The focused control of the window decides m_isSibling: it is true when that control is a
    // custom control that answers Enter, as TuiCustomButton does.
    const auto* active = qobject_cast<TuiCustomControl*>(window()->focusWidget());
    m_isSibling = active && active->AnswersEnter();
    RedrawOn(rtFocusChanged);
}

void TuiCustomControl::HookMouseDown()
{
    // The focus is taken first, with the mouse reason, before the pressed state shows; a control
    // that cannot take focus is still pressed.
    if (!hasFocus() && CanFocus())
        setFocus(Qt::MouseFocusReason);
    AddDrawState(dsClicked);
    RedrawOn(rtMouseDown);
}

void TuiCustomControl::HookMouseEnter()
{
    AddDrawState(dsHighlight);
    RedrawOn(rtMouseEnter);
    emit OnMouseEnter(this);
}

void TuiCustomControl::HookMouseLeave()
{
    RemoveDrawState(dsHighlight);
    RedrawOn(rtMouseLeave);
    emit OnMouseLeave(this);
}

void TuiCustomControl::HookMouseMove(int, int)
{
    RedrawOn(rtMouseMove);
}

void TuiCustomControl::HookMouseUp()
{
    RemoveDrawState(dsClicked);
    RedrawOn(rtMouseUp);
    // Qt tells the control under the pointer of its arrival only after the
    // release; tell it now, as the press ends.
    QWidget* under = window()->childAt(window()->mapFromGlobal(m_releasePos.toPoint()));
    // The widget under the release point is walked up to the nearest custom control; this control
    // itself, and one already marked inside, are left alone.
    while (under && !qobject_cast<TuiCustomControl*>(under))
        under = under->parentWidget();
    auto* control = qobject_cast<TuiCustomControl*>(under);
    if (control && control != this && !control->m_pointerInside)
        control->pointerEntered();
}

void TuiCustomControl::HookParentColorChanged()
{
    RedrawOn(rtParentColorChanged);
}

void TuiCustomControl::HookParentFontChanged()
{
    RedrawOn(rtParentFontChanged);
}

void TuiCustomControl::HookPosChanged()
{
    RedrawOn(rtPosChanged);
}

void TuiCustomControl::HookResized()
{
    RedrawOn(rtResized);
}

void TuiCustomControl::HookTextChanged()
{
    RedrawOn(rtTextChanged);
}

// m_pointerInside keeps enter and leave paired, whether they come from Qt, from HookMouseUp or
// from mouseMoveEvent.
void TuiCustomControl::pointerEntered()
{
    m_pointerInside = true;
    HookMouseEnter();
}

void TuiCustomControl::pointerLeft()
{
    m_pointerInside = false;
    HookMouseLeave();
}

void TuiCustomControl::focusMoved(QWidget* old, QWidget* now)
{
    QWidget* form = window();
    // Reacts when the old or new focus widget lies in this window, or when the control still draws
    // as focused though the focus went to another window; focus moving wholly elsewhere is
    // ignored.
    if ((old && old->window() == form) || (now && now->window() == form) || (m_drawState & dsFocused))
        HookFocusChanged();
}

void TuiCustomControl::updateShortcut()
{
    // An id of 0 means no shortcut, and a caption without an accelerator leaves none grabbed.
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (!uiCoreUtils::AcceleratorOf(m_caption).isNull())
        m_shortcutId = grabShortcut(QKeySequence::mnemonic(m_caption));
}

bool TuiCustomControl::event(QEvent* event)
{
    // Only this control's shortcut is handled; it clicks when the control can take focus and is
    // consumed either way.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId) {
        if (CanFocus())
            Click();
        return true;
    }
    return QWidget::event(event);
}

void TuiCustomControl::changeEvent(QEvent* event)
{
    // QWidget repaints on these itself; a locked control waits for EndUpdate.
    const bool repaints = event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange ||
                          event->type() == QEvent::FontChange;
    if (m_isLocked && repaints) {
        // While locked, a font change still updates the geometry, so layouts get the new size
        // hint.
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    } else {
        QWidget::changeEvent(event);
    }
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Only the control's own flag counts; a disabled parent changes no look.
        if (Enabled() != m_lastEnabled) {
            m_lastEnabled = Enabled();
            HookEnabledChanged();
        }
        break;
    case QEvent::PaletteChange: HookParentColorChanged(); break;
    case QEvent::FontChange:
        // A font the control set itself does not count as a change of the parent's font.
        if (ParentFont())
            HookParentFontChanged();
        break;
    default: break;
    }
}

void TuiCustomControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Skipped when HookMouseUp already announced the pointer.
    if (!m_pointerInside)
        pointerEntered();
}

void TuiCustomControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_pointerInside)
        pointerLeft();
}

void TuiCustomControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the left button starts a click; m_clicking tells the release that the press began here.
    if (event->button() != Qt::LeftButton)
        return;
    m_clicking = true;
    HookMouseDown();
}

void TuiCustomControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    // While a button is held Qt sends no enter or leave; follow the pointer here.
    if (m_clicking) {
        const bool inside = rect().contains(pos);
        if (inside && !m_pointerInside)
            pointerEntered();
        else if (!inside && m_pointerInside)
            pointerLeft();
    }
    emit OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
    HookMouseMove(pos.x(), pos.y());
}

void TuiCustomControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release without a left press on this control is ignored.
    if (event->button() != Qt::LeftButton || !m_clicking)
        return;
    m_clicking = false;
    m_releasePos = event->globalPosition();
    QPointer<TuiCustomControl> self(this);
    // The click needs the release to fall inside the control, so dragging off and releasing
    // cancels it. Click may delete the control, so HookMouseUp runs only while the control lives.
    if (rect().contains(event->position().toPoint()))
        Click();
    if (self)
        HookMouseUp();
}

void TuiCustomControl::keyPressEvent(QKeyEvent* event)
{
    const QChar accelerator = uiCoreUtils::AcceleratorOf(m_caption);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // An accelerator letter typed without Ctrl, Alt or Meta clicks the control in either case: if
    // AcceleratorOf gives S, both s and S click. Other keys go to QWidget.
    if (plain && !accelerator.isNull() && event->text().size() == 1 &&
        event->text()[0].toUpper() == accelerator.toUpper() && CanFocus()) {
        event->accept();
        Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// QWidget repaints on focus changes; here the focus hook decides.
void TuiCustomControl::focusInEvent(QFocusEvent* event)
{
    event->accept();
    emit OnEnter(this);
}

void TuiCustomControl::focusOutEvent(QFocusEvent* event)
{
    event->accept();
    emit OnExit(this);
}

void TuiCustomControl::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    HookPosChanged();
}

void TuiCustomControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    HookResized();
}

// --- styles ----------------------------------------------------------------------

TuiStyle::TuiStyle(TuiCustomStyleControl* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void TuiStyle::SetTheme(TuiTheme theme)
{
    // An unchanged theme does nothing; a new one repaints the owner.
    if (theme == m_theme)
        return;
    m_theme = theme;
    m_owner->InternalRedraw();
}

void TuiStyle::SetUseStyleManager(bool use)
{
    if (use == m_useStyleManager)
        return;
    m_useStyleManager = use;
    m_owner->InternalRedraw();
}

TuiTheme TuiStyle::GetEffectiveTheme() const
{
    // The manager's theme wins only when the flag is on and a manager is set; otherwise the
    // style's own theme counts.
    if (m_useStyleManager && m_owner->StyleManager())
        return m_owner->StyleManager()->Theme();
    return m_theme;
}

TuiStyleManager::TuiStyleManager(QObject* parent)
    : QObject(parent)
{
}

TuiStyleManager::~TuiStyleManager()
{
    // The list is copied and each control's manager pointer is cleared, so their destructors find
    // no manager to leave.
    const QList<TuiCustomStyleControl*> controls = m_controls;
    for (TuiCustomStyleControl* control : controls) {
        control->m_styleManager = nullptr;
        control->InternalRedraw();
    }
}

void TuiStyleManager::SetTheme(TuiTheme theme)
{
    // Listeners hear of the change first, then every registered control repaints.
    if (theme == m_theme)
        return;
    m_theme = theme;
    emit OnThemeChanged(this);
    for (TuiCustomStyleControl* control : std::as_const(m_controls))
        control->InternalRedraw();
}

TuiCustomStyleControl::TuiCustomStyleControl(QWidget* parent)
    : TuiCustomControl(parent)
    , m_style(new TuiStyle(this))
{
}

TuiCustomStyleControl::~TuiCustomStyleControl()
{
    // A control being destroyed leaves its manager's list, so the manager no longer repaints it.
    if (m_styleManager)
        m_styleManager->m_controls.removeAll(this);
}

void TuiCustomStyleControl::SetStyleManager(TuiStyleManager* manager)
{
    if (manager == m_styleManager)
        return;
    // Moving to another manager leaves the old list before joining the new one; nullptr only
    // leaves.
    if (m_styleManager)
        m_styleManager->m_controls.removeAll(this);
    m_styleManager = manager;
    if (m_styleManager)
        m_styleManager->m_controls.append(this);
    InternalRedraw();
}
