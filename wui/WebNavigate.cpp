#include "wui/WebNavigate.h"

wui::WebNavigateSignal& GetWebNavigateSignal()
{
    static wui::WebNavigateSignal signal;
    return signal;
}
