// An editor page that counts the finish steps (cancelClicked) that find a generation running,
// so that a test sees each generation end exactly once.
#pragma once

template <class Page> class FinishCounter : public Page
{
public:
    using Page::Page;

    void cancelClicked() override
    {
        if (Page::isGenerating())
            ++finishSteps;
        Page::cancelClicked();
    }

    int finishSteps = 0;
};
