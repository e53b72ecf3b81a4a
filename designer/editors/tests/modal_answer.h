#pragma once
// The designer dialogs' tests answer a modal dialog from inside its loop.

#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

// Runs the next modal form, which must be an F, through act, then closes it with result.
template <class F> void AnswerModal(std::function<void(F&)> act, TModalResult result) {
    Application()->QueueCall([act, result] {
        auto* f = dynamic_cast<F*>(ModalForm());
        if (!f) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        act(*f);
        f->SetModalResult(result);
    });
}
