#include "prompter.h"

namespace orva {

std::unique_ptr<Progress> Prompter::startProgress(QWidget *, const QString &)
{
    return nullptr;
}

} // namespace orva
