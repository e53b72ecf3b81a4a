SELECT C.Name, O.Total
FROM
    Customers C
    INNER JOIN Orders O ON (C.CustID=O.CustID)
ORDER BY C.Name , O.Total DESC
