<?xml version="1.0" encoding="UTF-8"?>
<!-- Slims the host's GetOrder answer down to the order document the delivery service reads,
     and maps the host's errors and the states of finished orders onto an Error element. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:strip-space elements="*"/>

  <!-- Identity: everything the rules below do not take is copied. Attributes and children are
       processed in two steps, which gives them in the order "@*|node()" would (attributes
       first, both in document order). -->
  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:apply-templates/>
    </xsl:copy>
  </xsl:template>

  <!-- Attributes the delivery service has no use for. -->
  <xsl:template match="@guid"/>
  <xsl:template match="@code"/>
  <xsl:template match="@uni"/>
  <xsl:template match="@price"/>
  <xsl:template match="@state"/>
  <xsl:template match="*[name() != 'Prop']/@name"/>

  <!-- Elements dropped with all their content. -->
  <xsl:template match="Role | PriceScale | TradeGroup | Station | Author | Creator | Waiter | Table | Discount | PrintCheck | Pay"/>

  <!-- A successful answer: only its content goes on. -->
  <xsl:template match="QP6QueryResult[@Status = 'Ok']">
    <xsl:apply-templates/>
  </xsl:template>

  <!-- A host error. -->
  <xsl:template match="QP6QueryResult[@Status != 'Ok']">
    <Error errortext="{@ErrorText}">
      <xsl:attribute name="errorcode">
        <xsl:choose>
          <xsl:when test="@QP6ErrorN">
            <xsl:value-of select="@QP6ErrorN"/>
          </xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
    </Error>
  </xsl:template>

  <!-- Finished orders. The priorities put the catch-all for a finished order without
       totalPieces below the two exact cases, so that no two rules of equal priority match. -->
  <xsl:template match="QP6QueryResult/Order[(@finished = '1') and (@totalPieces != '0')]" priority="2">
    <Error errortext="Order was fully paid" errorcode="3374"/>
  </xsl:template>
  <xsl:template match="QP6QueryResult/Order[(@finished = '1') and (@totalPieces = '0')]" priority="2">
    <Error errortext="Order was deleted" errorcode="2203"/>
  </xsl:template>
  <xsl:template match="QP6QueryResult/Order[@finished = '1']" priority="1">
    <Error errortext="Order not found" errorcode="2203"/>
  </xsl:template>

  <!-- An open order: its own guid and version, its other children, then the lines of every
       session joined into one Session element. -->
  <xsl:template match="Order">
    <Order>
      <xsl:copy-of select="@guid | @version"/>
      <xsl:apply-templates select="*[name() != 'Session']"/>
      <Session>
        <xsl:copy-of select="Session/@line_guid"/>
        <xsl:apply-templates select="Session/*"/>
      </Session>
    </Order>
  </xsl:template>
</xsl:stylesheet>
