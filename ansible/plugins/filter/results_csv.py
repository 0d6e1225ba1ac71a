# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
"""The filter results_csv: the assign results of many segments as one CSV text.

  {{ ansible_play_hosts_all | zendrika.commission.results_csv(hostvars, 'commissioned') }}

One record per device with the segment (the inventory host) first, then the program's own
columns: segment,mac,ip,mask,name,result. A host whose task failed before the program gave
rows gets one record with the failure's message as its result; one that has no such variable
(unreachable, say) gets "not run". Written by Python's csv writer (RFC 4180 quoting, CRLF), and
with the program's own rule for spreadsheets: host names come from the devices, so a cell that
would open as a formula gets a leading ' unless raw is true.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import csv
import io

HEADER = ('segment', 'mac', 'ip', 'mask', 'name', 'result')

# What makes a spreadsheet read a cell as a formula (or, for tab and CR, hide its start).
_FORMULA_STARTS = ('=', '+', '-', '@', '\t', '\r')


def spreadsheet_safe(text):
    """The cell with a leading ' when, after any ' it already has, it starts as a formula: a
    cell that was "'=x" becomes "''=x", so that taking one ' away gives back what was there."""
    if text.lstrip("'").startswith(_FORMULA_STARTS):
        return "'" + text
    return text


def _rows(host, registered):
    if registered is None:
        return [(host, '', '', '', '', 'not run')]
    results = registered.get('results') or []
    if not results and registered.get('failed'):
        return [(host, '', '', '', '', 'failed: %s' % registered.get('msg', ''))]
    return [(host,) + tuple(row.get(key, '') for key in HEADER[1:]) for row in results]


def results_csv(hosts, hostvars, variable, raw=False):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator='\r\n')
    records = [HEADER]
    for host in hosts:
        records += _rows(host, hostvars[host].get(variable))
    for record in records:
        cells = ['' if field is None else str(field) for field in record]
        writer.writerow(cells if raw else [spreadsheet_safe(cell) for cell in cells])
    return out.getvalue()


class FilterModule(object):
    def filters(self):
        return {'results_csv': results_csv}
