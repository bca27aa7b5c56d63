#include "printing/TPrnSlipIn.h"

SlipInData SlipInData::fromSession(const AppSession&, const GatePass& pass)
{
    SlipInData d;
    d.pass = pass;
    return d;
}
TPrnSlipIn::TPrnSlipIn(SlipInData data) : m_data(std::move(data))
{
}
QString TPrnSlipIn::addressLine(const SlipInData&)
{
    return {};
}
std::shared_ptr<Report> TPrnSlipIn::layOut(QString*) const
{
    return nullptr;
}
bool TPrnSlipIn::output(AppContext&, const GatePass&, QString*)
{
    return false;
}
