// printout.js: the head of the one printout: the plan's number, then its quilt's size, setting
// and rules as a list of facts, above the picture, the fabric to buy and the rows to sew that
// the page's print styles put after it.

// Shows plan {title, facts: [[name, value]]} in element, in place of what it showed.
function summarise(element, plan) {
    var heading = document.createElement('h2'), list = document.createElement('dl');
    heading.textContent = plan.title;
    plan.facts.forEach(function (fact) {
        var term = document.createElement('dt'), value = document.createElement('dd');
        term.textContent = fact[0];
        value.textContent = fact[1];
        list.append(term, value);
    });
    element.replaceChildren(heading, list);
}

// Words for a list of numbers: "1", "1 and 3", "1, 3 and 4".
function listed(numbers) {
    var words = numbers.map(String);
    return words.length < 2 ? words.join('') : words.slice(0, -1).join(', ') + ' and ' + words[words.length - 1];
}

export {summarise, listed};
