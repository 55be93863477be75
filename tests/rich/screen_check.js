// Checks, in the browser, how a page made by `pfsconv -t html` shows on the
// screen it is loaded in: the sheet fits the window's width (a phone's
// too) with its columns kept, one character's advance being the text
// width over the text columns; the running lines are not cut; embedded
// commands keep 4.5:1 contrast on the sheet, in the light or the dark
// scheme the window asks for. The findings go into <pre
// id="pfs-screen-result"> as JSON (for --dump-dom), or to the parent
// window when the page stands in a frame.
(function () {
    "use strict";
    const failures = [];
    const fail = what => failures.push(what);

    function luminance(color) {
        const [r, g, b] = color.match(/[\d.]+/g).slice(0, 3).map(v => {
            const c = Number(v) / 255;
            return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    }
    function contrast(a, b) {
        const la = luminance(a), lb = luminance(b);
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
    }

    function run() {
        const article = document.querySelector("article.document");
        if (!article) { fail("no article.document"); return; }
        const style = getComputedStyle(article);
        const r = article.getBoundingClientRect();
        const width = document.documentElement.clientWidth;
        if (r.left < -0.5 || r.right > width + 0.5) {
            fail("the sheet spans x=" + r.left.toFixed(1) + " to " + r.right.toFixed(1) +
                 " in a window " + width + " px wide");
        }
        if (document.documentElement.scrollWidth > width + 0.5) {
            fail("the page scrolls sideways: " + document.documentElement.scrollWidth + " px in " + width);
        }
        const probe = document.createElement("span");
        probe.style.whiteSpace = "pre";
        probe.textContent = "m".repeat(100);
        article.appendChild(probe);
        const advance = probe.getBoundingClientRect().width / 100;
        probe.remove();
        const textWidth = r.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        const columns = Number(article.dataset.textColumns);
        if (Math.abs(advance * columns - textWidth) > 1) {
            fail(columns + " columns of " + advance.toFixed(3) + " px do not fill the text width of " +
                 textWidth.toFixed(1) + " px");
        }
        for (const p of article.querySelectorAll(".running p, main.body p")) {
            if (p.scrollWidth > p.clientWidth + 1 && p.closest(".running")) {
                fail("a running line is cut: '" + p.textContent.trim().slice(0, 30) + "'");
            }
        }
        const sheet = style.backgroundColor;
        for (const c of article.querySelectorAll("span.command")) {
            const ratio = contrast(getComputedStyle(c).color, sheet);
            if (ratio < 4.5) {
                fail("the command '" + c.textContent + "' has " + ratio.toFixed(2) + ":1 contrast on " + sheet);
                break;
            }
        }
        return { sheet: sheet, advance: advance };
    }

    let found = {};
    try {
        found = run() || {};
    } catch (e) {
        fail(String(e && e.stack || e));
    }
    const result = JSON.stringify(Object.assign({ failures: failures }, found));
    if (window.parent !== window) {
        window.parent.postMessage(result, "*");
    } else {
        const out = document.createElement("pre");
        out.id = "pfs-screen-result";
        out.style.display = "none";
        out.textContent = result;
        document.body.appendChild(out);
    }
})();
