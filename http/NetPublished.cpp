// The published properties of the client's components, by which the form data configures them.
#include "framework/FormReader.h"
#include "http/NetAntiFreeze.h"
#include "http/NetHTTP.h"

namespace {

// Registers a property that writes the form string into a field of the request object. The field
// is given as a pointer to a member of TNetHTTPRequest.
template <typename Member>
void RequestString(TClassInfo& info, const char* name, Member TNetHTTPRequest::*field) {
  publish::Property<TNetHTTP>(info, name, [field](TNetHTTP& h, const TFormValue& v, TFormReader&) {
    h.Request().*field = formvalue::String(v);
  });
}

// Owner may be any base of TNetHTTP, since a base member pointer applies to the derived object.
// The form integer is narrowed by static_cast to the field's own type.
template <typename Int, typename Owner>
void Integer(TClassInfo& info, const char* name, Int Owner::*field) {
  publish::Property<TNetHTTP>(info, name, [field](TNetHTTP& h, const TFormValue& v, TFormReader&) {
    h.*field = static_cast<Int>(formvalue::Integer(v));
  });
}

// Same pattern as Integer, for bool fields reached through a base class.
template <typename Owner>
void Boolean(TClassInfo& info, const char* name, bool Owner::*field) {
  publish::Property<TNetHTTP>(info, name, [field](TNetHTTP& h, const TFormValue& v, TFormReader&) {
    h.*field = formvalue::Boolean(v);
  });
}

}  // namespace

const TClassInfo& TNetHTTP::StaticClassInfo() {
  // The function-local static is built once, on the first call, so the properties are published
  // and RegisterClass runs only once however often this is called.
  static const TClassInfo info = [] {
    using R = TNetHTTPRequest;
    // The factory creates the component and, when an owner is given, passes it to that owner with
    // InsertComponent. With a null owner the new object is returned without an owner.
    TClassInfo i("TNetHTTP", &TComponent::StaticClassInfo(), [](TComponent* owner) -> TComponent* {
      auto* http = new TNetHTTP;
      if (owner)
        owner->InsertComponent(http);
      return http;
    });
    // Names with the "Request." prefix reach the request sub-object through h.Request() instead of
    // TNetHTTP itself.
    RequestString(i, "Request.Accept", &R::Accept);
    RequestString(i, "Request.AcceptCharSet", &R::AcceptCharSet);
    RequestString(i, "Request.AcceptEncoding", &R::AcceptEncoding);
    RequestString(i, "Request.AcceptLanguage", &R::AcceptLanguage);
    RequestString(i, "Request.ContentType", &R::ContentType);
    RequestString(i, "Request.UserAgent", &R::UserAgent);
    RequestString(i, "Request.Username", &R::Username);
    RequestString(i, "Request.Password", &R::Password);
    RequestString(i, "Request.Referer", &R::Referer);
    RequestString(i, "Request.From", &R::From);
    publish::Property<TNetHTTP>(i, "Request.BasicAuthentication",
                                [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
                                  h.Request().BasicAuthentication = formvalue::Boolean(v);
                                });
    publish::Property<TNetHTTP>(
        i, "Request.ContentLength", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
          h.Request().ContentLength = static_cast<std::int32_t>(formvalue::Integer(v));
        });
    publish::Property<TNetHTTP>(
        i, "Request.ContentRangeStart", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
          // The integer is cast to std::uint32_t, which reduces it modulo 2^32; for example, -1
          // becomes 4294967295.
          h.Request().ContentRangeStart = static_cast<std::uint32_t>(formvalue::Integer(v));
        });
    publish::Property<TNetHTTP>(
        i, "Request.ContentRangeEnd", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
          h.Request().ContentRangeEnd = static_cast<std::uint32_t>(formvalue::Integer(v));
        });
    publish::Property<TNetHTTP>(
        i, "HTTPOptions", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
          // Only these three identifiers are mapped to option values here.
          h.HTTPOptions = formvalue::Set(v, {{"hoInProcessAuth", hoInProcessAuth},
                                             {"hoKeepOrigProtocol", hoKeepOrigProtocol},
                                             {"hoForceEncodeParams", hoForceEncodeParams}});
        });
    publish::Property<TNetHTTP>(i, "ProtocolVersion",
                                [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
                                  // Enum maps the identifier to its listed value, and the cast
                                  // turns the result into the field's enum type.
                                  h.ProtocolVersion = static_cast<TNetHTTPProtocolVersion>(
                                      formvalue::Enum(v, {{"pv1_0", pv1_0}, {"pv1_1", pv1_1}}));
                                });
    publish::Property<TNetHTTP>(
        i, "MaxLineAction", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
          h.MaxLineAction = static_cast<TNetMaxLineAction>(
              formvalue::Enum(v, {{"maException", maException}, {"maSplit", maSplit}}));
        });
    // Owner is deduced from the member pointer, for example TNetCustomHTTP here and
    // TNetTCPConnection for ReadTimeout.
    Boolean(i, "AllowCookies", &TNetCustomHTTP::AllowCookies);
    Boolean(i, "HandleRedirects", &TNetCustomHTTP::HandleRedirects);
    Integer(i, "AuthRetries", &TNetCustomHTTP::AuthRetries);
    Integer(i, "RedirectMaximum", &TNetCustomHTTP::RedirectMaximum);
    Integer(i, "ReadTimeout", &TNetTCPConnection::ReadTimeout);
    Integer(i, "MaxLineLength", &TNetTCPConnection::MaxLineLength);
    Integer(i, "MaxBodySize", &TNetCustomHTTP::MaxBodySize);
    Integer(i, "RecvBufferSize", &TNetTCPConnection::RecvBufferSize);
    Integer(i, "SendBufferSize", &TNetTCPConnection::SendBufferSize);
    Integer(i, "Port", &TNetTCPClient::Port);
    publish::Property<TNetHTTP>(i, "Host", [](TNetHTTP& h, const TFormValue& v, TFormReader&) {
      h.Host = formvalue::String(v);
    });
    // Events, like the properties, are bound through member pointers of the base classes that
    // declare them.
    publish::Event(i, "OnAuthorization", &TNetCustomHTTP::OnAuthorization);
    publish::Event(i, "OnRedirect", &TNetCustomHTTP::OnRedirect);
    publish::Event(i, "OnWorkBegin", &TNetComponent::OnWorkBegin);
    publish::Event(i, "OnWork", &TNetComponent::OnWork);
    publish::Event(i, "OnWorkEnd", &TNetComponent::OnWorkEnd);
    RegisterClass(i);
    return i;
  }();
  return info;
}

const TClassInfo& TNetAntiFreeze::StaticClassInfo() {
  static const TClassInfo info = [] {
    using A = TNetAntiFreeze;
    // Built the same way as TNetHTTP's info: one lazy static, a factory that inserts into a given
    // owner, then registration.
    TClassInfo i("TNetAntiFreeze", &TComponent::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* {
                   auto* antiFreeze = new TNetAntiFreeze;
                   if (owner)
                     owner->InsertComponent(antiFreeze);
                   return antiFreeze;
                 });
    publish::Property<A>(i, "Active", [](A& a, const TFormValue& v, TFormReader&) {
      a.Active = formvalue::Boolean(v);
    });
    publish::Property<A>(i, "ApplicationHasPriority", [](A& a, const TFormValue& v, TFormReader&) {
      a.ApplicationHasPriority = formvalue::Boolean(v);
    });
    publish::Property<A>(i, "IdleTimeOut", [](A& a, const TFormValue& v, TFormReader&) {
      // The form integer is narrowed to int for IdleTimeOut.
      a.IdleTimeOut = static_cast<int>(formvalue::Integer(v));
    });
    publish::Property<A>(i, "OnlyWhenIdle", [](A& a, const TFormValue& v, TFormReader&) {
      a.OnlyWhenIdle = formvalue::Boolean(v);
    });
    RegisterClass(i);
    return i;
  }();
  return info;
}

// Calling each StaticClassInfo forces its one-time initialisation, and that is what registers the
// class. Later calls return the existing info without registering again.
void RegisterNetClasses() {
  TNetHTTP::StaticClassInfo();
  TNetAntiFreeze::StaticClassInfo();
}
