#include "fakeprompter.h"

#include <QTest>

namespace bw::test {

QString kindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Error: return QStringLiteral("error");
    case PromptKind::Warning: return QStringLiteral("warning");
    case PromptKind::Information: return QStringLiteral("information");
    case PromptKind::Question: return QStringLiteral("question");
    }
    // An unlisted kind value yields an empty name.
    return QString();
}

FakePrompter::~FakePrompter()
{
    // A script left over means a box the test waited for never came.
    if (!m_script.isEmpty() && !m_failed)
        verify();
}

FakePrompter& FakePrompter::expect(PromptKind kind, const QString& text, PromptAnswer answer,
                                   std::function<void()> meanwhile)
{
    // Field order is kind, text, prefix, answer, loss, meanwhile; exact match and no loss check
    // here.
    m_script.append({kind, text, false, answer, false, std::move(meanwhile)});
    return *this;
}

FakePrompter& FakePrompter::expectLoss(PromptKind kind, const QString& text, PromptAnswer answer,
                                       std::function<void()> meanwhile)
{
    m_script.append({kind, text, false, answer, true, std::move(meanwhile)});
    return *this;
}

FakePrompter& FakePrompter::expectPrefix(PromptKind kind, const QString& prefix, PromptAnswer answer)
{
    // Prefix expectations never run a meanwhile action.
    m_script.append({kind, prefix, true, answer, false, {}});
    return *this;
}

PromptAnswer FakePrompter::prompt(PromptKind kind, const QString& text, PromptButtons buttons, const QString& title)
{
    m_shown.append({kind, text, buttons, title});
    // The fallback is the answer a box without a scripted answer gets: No for the yes/no sets,
    // Ignore for the yes/no/ignore sets, Ok for Ok, Cancel for any other set.
    const auto fallback = buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo ? PromptAnswer::No
                        : buttons == PromptButtons::YesNoIgnore || buttons == PromptButtons::YesNoIgnoreDefaultNo
                            ? PromptAnswer::Ignore
                        : buttons == PromptButtons::Ok ? PromptAnswer::Ok
                                                       : PromptAnswer::Cancel;
    if (m_script.isEmpty()) {
        m_failed = true;
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1 box: \"%2\"").arg(kindName(kind), text)), __FILE__, __LINE__);
        return fallback;
    }
    // The entry is removed even when it does not match, so the next box is compared with the entry
    // after it.
    const Expected next = m_script.takeFirst();
    const bool textMatches = next.prefix ? text.startsWith(next.text) : text == next.text;
    if (next.kind != kind || !textMatches) {
        m_failed = true;
        QTest::qFail(qPrintable(QStringLiteral("expected %1 box \"%2\", got %3 box \"%4\"")
                                    .arg(kindName(next.kind), next.text, kindName(kind), text)),
                     __FILE__, __LINE__);
        return fallback;
    }
    // The loss check looks at the button set alone, after kind and text have matched.
    if (next.loss && !defaultsToHarmless(buttons)) {
        m_failed = true;
        QTest::qFail(qPrintable(QStringLiteral("the %1 box \"%2\" deletes or overwrites stored data on Enter")
                                    .arg(kindName(kind), text)),
                     __FILE__, __LINE__);
        return fallback;
    }
    // The action runs before the answer is returned, while the caller is still waiting inside
    // prompt.
    if (next.meanwhile)
        next.meanwhile();
    return next.answer;
}

bool FakePrompter::withdraw()
{
    if (m_script.isEmpty())
        return false;
    // Removes the most recently queued expectation, not the next one to be shown.
    m_script.removeLast();
    return true;
}

bool FakePrompter::verify()
{
    if (m_failed)
        return false;
    if (!m_script.isEmpty()) {
        // Only the first missing box is reported; clearing the script keeps the destructor from
        // reporting it again.
        const Expected first = m_script.first();
        m_script.clear();
        m_failed = true;
        QTest::qFail(qPrintable(QStringLiteral("expected %1 box never shown: \"%2\"").arg(kindName(first.kind), first.text)),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

void FakePrompter::clear()
{
    m_script.clear();
    m_shown.clear();
    m_failed = false;
}

} // namespace bw::test
