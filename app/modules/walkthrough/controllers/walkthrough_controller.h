#pragma once

#include <QList>

#include "toolkit/controller.h"
#include "toolkit/rx.h"

struct AppContext;
struct AppDeps;

// The three-page introduction: which page is shown and the dots under the pages.
class WalkthroughController final : public toolkit::Controller {
    Q_OBJECT
public:
    static constexpr int pageCount = 3;

    // One dot of the indicator: 9 x 9 in the primary colour for the current page, 6 x 6 grey for the others.
    struct Dot {
        int size;
        bool current;
        friend bool operator==(const Dot &, const Dot &) = default;
    };

    explicit WalkthroughController(const AppDeps &deps);

    // What the controller was built with; the view takes the shared save-button state through it.
    AppContext *context() const { return m_context; }

    // The page in front, 0 to 2.
    toolkit::Rx<int> currentPage{0};

    QList<Dot> buildDotIndicator() const;
    // Shows page `index` (ignored outside 0 to 2).
    void setPage(int index);
    bool isLastPage() const { return currentPage.value() == pageCount - 1; }
    // "Get Started": the sign-in screen takes the walkthrough's place.
    void getStarted();

protected:
    void onInit() override;

private:
    AppContext *m_context = nullptr;
};
