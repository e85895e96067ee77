#include "live_script.h"

namespace zorfe {

// Addresses are relative to the page's, so that the page works behind a reverse proxy
// that serves it under a path of its own. A page brought up to date holds this script's
// element again, but a parsed document's scripts never run: one stream per open page.
const std::string_view kLiveScript = R"js("use strict";
(function () {
  var script = document.currentScript;
  var shown = script ? script.getAttribute("data-version") : "";
  var wanted = shown;
  var busy = false;
  function bring() {
    if (busy || wanted === shown) return;
    busy = true;
    var asked = wanted;
    fetch("./", { cache: "no-cache" })
      .then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.text();
      })
      .then(function (text) {
        var page = new DOMParser().parseFromString(text, "text/html");
        var mark = page.querySelector("script[data-version]");
        document.title = page.title;
        document.body.replaceWith(document.adoptNode(page.body));
        shown = mark ? mark.getAttribute("data-version") : asked;
      })
      .catch(function () {})
      .then(function () {
        busy = false;
        if (wanted !== shown) setTimeout(bring, 1000);
      });
  }
  var events = new EventSource("events");
  events.addEventListener("standings", function (event) {
    wanted = event.data;
    bring();
  });
})();
)js";

}  // namespace zorfe
