"""A loopback mail server for the tests: each message goes to <out>/<n>.eml and its envelope to
<out>/<n>.json; LOGIN is accepted for user "mailer" with password "s3cret". The port is written
to <out>/port once the server listens; it runs until it is killed.
Usage: mail_server.py [starttls|tls CERT KEY] OUT. Plain: no TLS, LOGIN allowed without it.
starttls: offers STARTTLS and takes neither LOGIN nor mail before it; tls: TLS from the start."""
import json
import os
import signal
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

out = sys.argv[-1]
mode = sys.argv[1] if len(sys.argv) > 2 else "plain"


class Handler:
    def __init__(self):
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(out, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "authenticated": bool(session.authenticated),
                       "tls": session.ssl is not None
                       or server.transport.get_extra_info("ssl_object") is not None,
                       "helo": session.host_name}, f)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = mechanism == "LOGIN" and auth_data.login == b"mailer" and auth_data.password == b"s3cret"
    return AuthResult(success=ok)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
options = dict(authenticator=authenticate, auth_required=False)
if mode == "plain":
    options.update(auth_require_tls=False)
else:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    if mode == "starttls":
        options.update(tls_context=context, require_starttls=True)
    else:
        # The server does not see an encryption that was there from the start as such.
        options.update(ssl_context=context, auth_require_tls=False)
controller = Controller(Handler(), hostname="127.0.0.1", port=port, **options)
controller.start()
with open(os.path.join(out, "port.tmp"), "w") as f:
    f.write(str(port))
os.rename(os.path.join(out, "port.tmp"), os.path.join(out, "port"))
signal.signal(signal.SIGTERM, lambda *a: (controller.stop(), sys.exit(0)))
while True:
    signal.pause()
