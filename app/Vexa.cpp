#include "app/Vexa.h"

#include "toolkit/Errors.h"

namespace vexa::instance {

Vexa* App() {
    toolkit::Application* registered = toolkit::Application::registered();
    if (!registered)
        return nullptr;
    auto* application = qobject_cast<Vexa*>(registered);
    if (!application)
        throw toolkit::IllegalCastException("the application object is not a Vexa");
    return application;
}

} // namespace vexa::instance
